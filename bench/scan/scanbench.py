#!/usr/bin/env python3
"""Long lines: shows that expansion, quoting and PARSE grow linearly with the line.

    bench/scan/scanbench.py [-n N] [path/to/cvcon]

For each kind of line the script is generated at three sizes (1x, 2x and 5x) into
build/bench-work/, run N times (default 3) by cvcon, and the median CPU time (user +
system) is printed with its ratio to the 1x time. Linear work gives ratios near 2 and 5 (start-up
and the fixed part of the run pull them a little lower); quadratic work gives about 4
and 25. Every run checks the script's output, so a wrong result stops the benchmark.

  vars    one line of %C references (%C holds one character), 100,000 at 1x
  quotes  one line of double quotes followed by x, 200,000 at 1x
  parse   PARSE of a list of fields into as many names, 40,000 at 1x
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORK = os.path.join(ROOT, "build", "bench-work")


def vars_script(n):
    return "%C = c\n%A = " + "%C" * n + "\nINFO @LEN(%A)\n", f"{n}\n"


def quotes_script(n):
    return '%A = ' + '"' * n + "x\nINFO @LEN(%A)\n", "1\n"


def parse_script(n):
    names = ";".join(["%A"] * n)
    fields = "|".join(f"f{i}" for i in range(n))
    return f'PARSE "{names}",{fields}\nINFO %A\n', f"f{n - 1}\n"


KINDS = [("vars", vars_script, 100_000), ("quotes", quotes_script, 200_000),
         ("parse", parse_script, 40_000)]
SCALES = [1, 2, 5]


def run(cvcon, path, want):
    """The CPU time (user + system) of one run, read when the process is reaped."""
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen([cvcon, path], stdin=subprocess.DEVNULL, stdout=out,
                                stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        code = proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        printed = out.read().decode("utf-8", "replace")
    if code != 0 or printed != want:
        sys.exit(f"scanbench: {path}: status {code}, output {printed!r}, want {want!r}")
    return usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("-n", type=int, default=3)
    ap.add_argument("cvcon", nargs="?", default=os.path.join(ROOT, "build", "native", "cvcon"))
    args = ap.parse_args()
    os.makedirs(WORK, exist_ok=True)
    print(f"{'line':8} {'size':>9} {'median':>9} {'ratio':>7}")
    for name, make, base in KINDS:
        first = None
        for scale in SCALES:
            n = base * scale
            text, want = make(n)
            path = os.path.join(WORK, f"scan_{name}_{scale}.cvn")
            with open(path, "w") as f:
                f.write(text)
            t = statistics.median(run(args.cvcon, path, want) for _ in range(args.n))
            first = first or t
            print(f"{name:8} {n:>9,} {t:>8.3f}s {t / first:>7.2f}")


if __name__ == "__main__":
    main()
