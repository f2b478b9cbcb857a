#!/usr/bin/env python3
"""Times Corvane scripts under cvcon beside the same work in Tcl, bash and Python.

Run it through bench/run.sh, which finds cvcon and checks the other interpreters.
Every measurement is the CPU time (user + system) of one whole process, start-up
included, as the kernel reports it when the process is reaped (os.wait4); each cell
of the table is the median of N runs. The runs are interleaved (round 1 of every task
and language, then round 2, ...) so that a change of machine load hits all columns
alike, and they all run on one CPU (--cpu): the CPUs of a virtual machine may run at
different speeds (on this one, by up to 1.7 times), and a ratio of two runs on
different CPUs would measure that. The peers are the system's own interpreters (SYSTEM below), never the Python
that happens to run this file.
"""

import argparse
import datetime
import os
import platform
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lists"))
import listbench  # noqa: E402  (bench/lists/listbench.py)

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
TASKS = os.path.join(BENCH, "tasks")
WORK = os.path.join(ROOT, "build", "bench-work")

LANGS = ("cvcon", "tclsh", "bash", "python3")

# The system's interpreters (Debian's packages), whatever is first on PATH.
SYSTEM = {"tclsh": "/usr/bin/tclsh", "bash": "/usr/bin/bash", "python3": "/usr/bin/python3"}

# Start-up runs this many times per round (it is short and noisy).
STARTUP_REPEAT = 5


class Task:
    """One row of the table: a command per language and the output each must print."""

    def __init__(self, name, label, commands, expect, scale=None, unit="s"):
        self.name = name
        self.label = label
        self.commands = commands  # lang -> argv
        self.expect = expect  # lang -> expected stdout (stripped)
        self.scale = scale or {}  # lang -> factor applied to the measured time
        self.unit = unit  # "s" or "ms"
        self.times = {lang: [] for lang in commands}


def goto_script(filler_lines):
    """The GOTO loop with filler_lines lines between the start and the loop's labels.

    The start jumps over the filler once; then every iteration runs the same eight
    lines, and both of its GOTOs target labels that sit after all the filler.
    With no filler the script has 10 lines.
    """
    head = ["%A = 0", "GOTO loop"]
    loop = [
        ":loop",
        "%A = @SUCC(%A)",
        "IF @EQUAL(%A,1000000)",
        "GOTO done",
        "END",
        "GOTO loop",
        ":done",
        "INFO %A",
    ]
    return "\n".join(head + filler_lines + loop) + "\n"


def write(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)
    return path


def make_work_files():
    """Generated scripts go to build/bench-work/ (never committed)."""
    os.makedirs(WORK, exist_ok=True)
    files = {
        "empty.tcl": write(os.path.join(WORK, "empty.tcl"), ""),
        "goto-10.cvn": write(os.path.join(WORK, "goto-10.cvn"), goto_script([])),
        "goto-5000-rem.cvn": write(
            os.path.join(WORK, "goto-5000-rem.cvn"),
            goto_script(["REM filler line %d, between the jump and the labels" % k
                         for k in range(1, 5001)])),
        "goto-5000-labels.cvn": write(
            os.path.join(WORK, "goto-5000-labels.cvn"),
            goto_script([":filler%d" % k for k in range(1, 5001)])),
    }
    for name, lines in (("goto-10.cvn", 10), ("goto-5000-rem.cvn", 5010),
                        ("goto-5000-labels.cvn", 5010)):
        with open(files[name]) as f:
            assert sum(1 for _ in f) == lines, name
    return files


def build_tasks(cvcon, tclsh, bash, python):
    def t(name):
        return os.path.join(TASKS, name)

    def loop_task(name, label, out, bash_out):
        return Task(
            name, label,
            {"cvcon": [cvcon, t(name + ".cvn")], "tclsh": [tclsh, t(name + ".tcl")],
             "bash": [bash, t(name + ".sh")], "python3": [python, t(name + ".py")]},
            {"cvcon": out, "tclsh": out, "bash": bash_out, "python3": out},
            scale={"bash": 10})

    work = make_work_files()
    tasks = [
        loop_task("count", "counting loop, 1M", "1000000", "100000"),
        loop_task("ifelse", "IF/ELSE loop, 1M", "1000000 1", "100000 1"),
        loop_task("goto", "GOTO loop, 1M", "1000000", "100000"),
        loop_task("gosub", "GOSUB loop, 1M", "1000000", "100000"),
        Task("append", "append \"abc\" 100,000 x",
             {"cvcon": [cvcon, t("append.cvn")], "tclsh": [tclsh, t("append.tcl")],
              "bash": [bash, t("append.sh")], "python3": [python, t("append.py")]},
             {lang: "300000" for lang in LANGS}),
        Task("startup", "start-up, empty script",
             {"cvcon": [cvcon, t("empty.cvn")], "tclsh": [tclsh, work["empty.tcl"]],
              "bash": [bash, "-c", ":"], "python3": [python, "-c", "pass"]},
             {lang: "" for lang in LANGS}, unit="ms"),
    ]
    distance = [
        Task("goto10", "GOTO loop, 10-line script",
             {"cvcon": [cvcon, work["goto-10.cvn"]]}, {"cvcon": "1000000"}),
        Task("goto5000", "GOTO loop, 5,010 lines (labels after 5,000 REM lines)",
             {"cvcon": [cvcon, work["goto-5000-rem.cvn"]]}, {"cvcon": "1000000"}),
        Task("goto5000l", "GOTO loop, 5,010 lines (labels after 5,000 other labels)",
             {"cvcon": [cvcon, work["goto-5000-labels.cvn"]]}, {"cvcon": "1000000"}),
    ]
    baseline = Task("true", "baseline: /bin/true", {"true": ["/bin/true"]}, {"true": ""},
                    unit="ms")
    return tasks, distance, baseline


def run_once(argv, expect):
    """The CPU time (user + system) of one run of argv, whose output must be expect."""
    # The output goes to files, so that nothing waits for the process but wait4 itself.
    with tempfile.TemporaryFile() as out_file, tempfile.TemporaryFile() as err_file:
        proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out_file,
                                stderr=err_file)
        _, status, usage = os.wait4(proc.pid, 0)
        code = proc.returncode = os.waitstatus_to_exitcode(status)
        out_file.seek(0)
        err_file.seek(0)
        out, err = out_file.read(), err_file.read()
    out = out.decode("utf-8", "replace").strip()
    if code != 0 or out != expect:
        sys.exit("bench: %s\n  exit %d, printed %r, expected %r\n  stderr: %s"
                 % (" ".join(argv), code, out[:200], expect,
                    err.decode("utf-8", "replace")[:500]))
    return usage.ru_utime + usage.ru_stime


def version(argv):
    try:
        return subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True).stdout.strip().splitlines()[0]
    except (OSError, IndexError):
        return "?"


def fmt_time(task, lang):
    values = task.times.get(lang)
    if not values:
        return "-"
    m = statistics.median(values) * task.scale.get(lang, 1)
    if task.unit == "ms":
        return "%.2f ms" % (m * 1000)
    mark = " *" if task.scale.get(lang, 1) != 1 else ""
    return ("%.3f s" % m) + mark


def median(task, lang):
    return statistics.median(task.times[lang]) * task.scale.get(lang, 1)


def paired_ratio(task, lang, base, base_task=None):
    """Median over the runs of lang's time / base's time in the same round.

    The machine's speed drifts (other work, shared cores); the two runs of a pair are
    taken back to back, so their ratio is steadier than the ratio of two medians.
    """
    base_task = base_task or task
    pairs = zip(task.times[lang], base_task.times[base])
    return statistics.median(a * task.scale.get(lang, 1) / (b * base_task.scale.get(base, 1))
                             for a, b in pairs)


def pin_to_one_cpu(cpu):
    """Keeps this process and every run it starts on one CPU; returns its number."""
    allowed = os.sched_getaffinity(0)
    cpu = min(allowed) if cpu is None else cpu
    if cpu not in allowed:
        sys.exit("bench: CPU %d is not one this process may use (%s)"
                 % (cpu, ", ".join(map(str, sorted(allowed)))))
    os.sched_setaffinity(0, {cpu})
    return cpu


def loadavg():
    try:
        return "%.2f %.2f %.2f" % os.getloadavg()
    except OSError:
        return "?"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cvcon", required=True)
    ap.add_argument("-n", type=int, default=5, help="runs per measurement (default 5)")
    ap.add_argument("--cpu", type=int, help="the CPU every run is kept on (default: the"
                    " first this process may use)")
    args = ap.parse_args()
    if args.n < 1:
        sys.exit("bench: -n must be at least 1")
    cpu = pin_to_one_cpu(args.cpu)

    for path in SYSTEM.values():
        if not os.access(path, os.X_OK):
            sys.exit("bench: %s not found (scripts/setup.sh installs it)" % path)
    tclsh, bash, python = SYSTEM["tclsh"], SYSTEM["bash"], SYSTEM["python3"]
    tasks, distance, baseline = build_tasks(args.cvcon, tclsh, bash, python)
    lists = listbench.build_tasks(Task, args.cvcon, python, WORK)
    everything = tasks + distance + lists + [baseline]

    load_before = loadavg()
    started = datetime.datetime.now()

    # One untimed run of everything: checks every output and warms the file cache.
    for task in everything:
        for lang, argv in task.commands.items():
            run_once(argv, task.expect[lang])

    for r in range(args.n):
        print("round %d/%d ..." % (r + 1, args.n), file=sys.stderr, flush=True)
        for task in everything:
            repeat = STARTUP_REPEAT if task.unit == "ms" else 1
            for lang, argv in task.commands.items():
                for _ in range(repeat):
                    task.times[lang].append(run_once(argv, task.expect[lang]))

    load_after = loadavg()
    tcl_version = version(["sh", "-c", "echo 'puts [info patchlevel]' | " + tclsh])
    bash_version = version([bash, "-c", "echo $BASH_VERSION"])
    python_version = version([python, "-c", "import platform; print(platform.python_version())"])

    print("Corvane benchmark, %s, %s %s, %d cores, load average before %s, after %s"
          % (started.strftime("%Y-%m-%d %H:%M"), platform.system(), platform.machine(),
             os.cpu_count() or 0, load_before, load_after))
    print("cvcon %s | %s %s | %s %s | %s %s"
          % (args.cvcon, tclsh, tcl_version, bash, bash_version, python, python_version))
    print("Median CPU time (user + system) of %d runs per cell (start-up: %d runs) on CPU %d,"
          " whole" % (args.n, args.n * STARTUP_REPEAT, cpu))
    print("process including start-up. X/cv = X's time divided by cvcon's in the same round")
    print("(median over the rounds): above 1 means cvcon is faster.")
    print()
    header = ["task", "cvcon", "tclsh", "bash", "python3", "tclsh/cv", "bash/cv", "python3/cv"]
    rows = []
    for task in tasks:
        row = [task.label] + [fmt_time(task, lang) for lang in LANGS]
        row += ["%.2f" % paired_ratio(task, lang, "cvcon") for lang in LANGS[1:]]
        rows.append(row)
    widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(header)]

    def line(cells):
        return "| " + " | ".join(c.ljust(w) if i == 0 else c.rjust(w)
                                 for i, (c, w) in enumerate(zip(cells, widths))) + " |"

    print(line(header))
    print("|" + "|".join("-" * (w + 1) + ("-" if i == 0 else ":")
                         for i, w in enumerate(widths)) + "|")
    for row in rows:
        print(line(row))
    print()
    print("* bash ran 100,000 iterations (1/10 of the others); its time is multiplied by 10.")
    print("  Baseline for start-up, the CPU time of /bin/true: %s"
          % fmt_time(baseline, "true"))
    print()

    g10 = distance[0]
    rem_ratio = paired_ratio(distance[1], "cvcon", "cvcon", g10)
    label_ratio = paired_ratio(distance[2], "cvcon", "cvcon", g10)
    print("GOTO distance (cvcon, 1,000,000 iterations of one GOTO each):")
    for task in distance:
        print("  %-58s %s" % (task.label, fmt_time(task, "cvcon")))
    print("  ratio to the 10-line script (median of the rounds' ratios): REM filler %.2f,"
          " label filler %.2f" % (rem_ratio, label_ratio))
    print()

    listbench.report(lists, fmt_time, paired_ratio)

    count = tasks[0]
    startup_ms = median(tasks[-1], "cvcon") * 1000

    def verdict(ok):
        return "met" if ok else "NOT MET"

    print("Targets:")
    for task in tasks[:4]:
        ratio = paired_ratio(task, "python3", "cvcon")
        print("  %-40s cvcon %.3f s, python3 %.3f s, python3/cv %.2f -> %s"
              % (task.label + " no slower than Python:", median(task, "cvcon"),
                 median(task, "python3"), ratio, verdict(ratio >= 1)))
    append = tasks[4]
    ratio = paired_ratio(append, "tclsh", "cvcon")
    print("  %-40s cvcon %.3f s, tclsh %.3f s, tclsh/cv %.2f -> %s"
          % ("appends no slower than Tcl's:", median(append, "cvcon"),
             median(append, "tclsh"), ratio, verdict(ratio >= 1)))
    bash_ratio = paired_ratio(count, "bash", "cvcon")
    print("  %-40s %.1fx -> %s" % ("counting loop >= 10x faster than bash:", bash_ratio,
                                  verdict(bash_ratio >= 10)))
    print("  %-40s ratio %.2f -> %s" % ("5,000-line GOTO within 20% of 10-line:", rem_ratio,
                                       verdict(rem_ratio <= 1.2)))
    spawn_ms = statistics.median(baseline.times["true"]) * 1000
    print("  %-40s %.2f ms -> %s (/bin/true: %.2f ms)"
          % ("start-up under 5 ms of CPU time:", startup_ms, verdict(startup_ms < 5), spawn_ms))

if __name__ == "__main__":
    main()
