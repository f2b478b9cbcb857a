#!/usr/bin/env python3
"""CPU time of the counting loop in the Windows runtime under Wine beside cvcon natively.

Run it through bench/wine/run.sh, which packs the scripts and starts the Wine session
(private prefix, display and wineserver). Each script saves the count to a file named by
its first argument, which every run checks; nothing waits for a box.

A run's CPU time is the user + system time of the whole process and of the processes it
waited for (os.wait4), plus, under Wine, what the prefix's wineserver spent meanwhile (read
from /proc): every look into the message queue is a request to that server. The loop's own
cost is the run's time less that of the same script without the loop (start-up, the
dialog, saving the count), taken in the same round; the cells are medians over the rounds,
which are interleaved so that a change of machine load hits every column alike. Every run
is kept on one CPU (--cpu), as in bench/bench.py.
"""

import argparse
import datetime
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from bench import pin_to_one_cpu  # noqa: E402  (bench/bench.py)

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
COUNT = "1000000"


def wineserver_pid(prefix):
    """The pid of the wineserver of this prefix, or None: its working directory is the
    server's directory, named after the prefix's device and inode."""
    st = os.stat(prefix)
    wanted = "/server-%x-%x" % (st.st_dev, st.st_ino)
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.path.basename(os.readlink("/proc/%s/exe" % entry))
            cwd = os.readlink("/proc/%s/cwd" % entry)
        except OSError:
            continue
        if exe.startswith("wineserver") and cwd.endswith(wanted):
            return int(entry)
    return None


def process_cpu(pid):
    """User + system seconds a running process has used so far (0 when it is gone)."""
    if pid is None:
        return 0.0
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def run_once(argv, out_file, server):
    """(cpu seconds of the process, of the wineserver, wall seconds); checks the count."""
    if os.path.exists(out_file):
        os.remove(out_file)
    server_before = process_cpu(server)
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.perf_counter() - start
    server_cpu = process_cpu(server) - server_before
    try:
        with open(out_file, newline="") as f:
            saved = f.read().strip()
    except OSError:
        saved = None
    if proc.returncode != 0 or saved != COUNT:
        sys.exit("winebench: %s\n  exit %d, saved %r, expected %r\n  stderr: %s"
                 % (" ".join(argv), proc.returncode, saved, COUNT,
                    err.decode("utf-8", "replace")[:500]))
    return usage.ru_utime + usage.ru_stime, server_cpu, wall


def winpath(path):
    return "Z:" + os.path.realpath(path).replace("/", "\\")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cvcon", required=True)
    ap.add_argument("--wine", required=True, help="the wine64 loader")
    ap.add_argument("--work", required=True, help="folder with the packed NAME.exe files")
    ap.add_argument("--scripts", required=True, help="folder with the NAME.cvn scripts")
    ap.add_argument("--other", help="a second runtime, packed as other-NAME.exe")
    ap.add_argument("-n", type=int, default=5)
    ap.add_argument("--cpu", type=int, help="the CPU every run is kept on (default: the"
                    " first this process may use)")
    args = ap.parse_args()
    cpu = pin_to_one_cpu(args.cpu)

    server = wineserver_pid(os.environ["WINEPREFIX"])
    out = os.path.join(args.work, "count.txt")
    native = {name: [args.cvcon, os.path.join(args.scripts, name + ".cvn"), out]
              for name in ("empty", "count")}
    kinds = ["wine"] + (["other"] if args.other else [])
    cells = [("cvcon", n, argv) for n, argv in native.items()]
    for kind in kinds:
        exe = "" if kind == "wine" else "other-"
        cells += [(kind, name, [args.wine, os.path.join(args.work, exe + name + ".exe"),
                                winpath(out)])
                  for name in ("empty", "count", "dialog-empty", "dialog-count")]
    times = {(kind, name): [] for kind, name, _ in cells}

    load_before = " ".join("%.2f" % x for x in os.getloadavg())
    started = datetime.datetime.now()
    for kind, name, argv in cells:  # untimed: checks every run and warms the caches
        run_once(argv, out, server)
    for r in range(args.n):
        print("round %d/%d ..." % (r + 1, args.n), file=sys.stderr, flush=True)
        for kind, name, argv in cells:
            times[(kind, name)].append(run_once(argv, out, server))
    load_after = " ".join("%.2f" % x for x in os.getloadavg())

    def loop_cost(kind, name, base, part):
        """Median over the rounds of (run - base run) for part 0 (process), 1 (server),
        or both (None)."""
        def cpu(t):
            return t[0] + t[1] if part is None else t[part]
        return statistics.median(cpu(a) - cpu(b) for a, b in
                                 zip(times[(kind, name)], times[(kind, base)]))

    def ratio(kind, name, base):
        """The loop's process time under Wine over cvcon's, median over the rounds.  The
        server's share is shown beside it, not in it: the server's time is read in
        10 ms steps and also holds whatever else the prefix's processes asked for."""
        return statistics.median(
            (a[0] - b[0]) / (c[0] - d[0]) for a, b, c, d in
            zip(times[(kind, name)], times[(kind, base)], times[("cvcon", "count")],
                times[("cvcon", "empty")]))

    print("Counting loop, 1,000,000 iterations: the Windows runtime under Wine beside cvcon,"
          " %s, load average before %s, after %s" % (started.strftime("%Y-%m-%d %H:%M"),
                                                    load_before, load_after))
    if server is None:
        print("(wineserver of the prefix not found: its time is not counted)")
    print("CPU seconds, median of %d interleaved rounds on CPU %d; the loop = the run less"
          " the same script without the loop;" % (args.n, cpu))
    print("the ratio is the loop's process time over cvcon's, the wineserver's share beside it")
    print()
    print("%-36s %9s %9s %9s %9s" % ("", "whole run", "process", "server", "wall"))
    for kind, name, _ in cells:
        t = times[(kind, name)]
        print("%-36s %9.3f %9.3f %9.3f %9.3f" % (
            kind + " " + name, statistics.median(a + b for a, b, _ in t),
            statistics.median(a for a, _, _ in t), statistics.median(b for _, b, _ in t),
            statistics.median(w for _, _, w in t)))
    print()
    native_loop = loop_cost("cvcon", "count", "empty", 0)
    print("the loop alone (wine: build/win64/CVRUN.exe%s):"
          % (", other: " + args.other if args.other else ""))
    print("  %-34s %9.3f" % ("cvcon natively", native_loop))
    for kind in kinds:
        for label, name, base in (("no dialog", "count", "empty"),
                                  ("dialog shown", "dialog-count", "dialog-empty")):
            print("  %-34s %9.3f  (server %.3f)  %s/cvcon %.2f" % (
                kind + ", " + label, loop_cost(kind, name, base, 0),
                loop_cost(kind, name, base, 1), kind, ratio(kind, name, base)))


if __name__ == "__main__":
    main()
