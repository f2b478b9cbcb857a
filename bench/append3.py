#!/usr/bin/env python3
"""100,000 appends of "abc": cvcon beside tclsh, CPU time of each process.

    python3 bench/append3.py [-n RUNS] [CVCON ...]

Each CVCON (default build/native/cvcon) runs the same script; giving two builds
compares them. Every runtime does the same work: a counter from 0 to 100,000 and
one three-character append per step, then prints the length. The runs are
interleaved (one of each per round) and the median of the user+system CPU time
is reported with the load average at the start.  (Python 3.11 is left out: its text
append copies the whole text on every step here, 100 times slower than both.)
"""

import argparse
import os
import resource
import statistics
import subprocess
import tempfile

COUNT = 100000

SCRIPTS = {
    "cvn": f"""%S =
%A = 0
REPEAT
%S = %S"abc"
%A = @SUCC(%A)
UNTIL @EQUAL(%A,{COUNT})
INFO @LEN(%S)
""",
    "tcl": f"""set s ""
set a 0
while {{$a != {COUNT}}} {{ append s abc; incr a }}
puts [string length $s]
""",
}


def cpu_seconds(argv, expect):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(argv, capture_output=True, text=True, check=True).stdout.strip()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if out != expect:
        raise SystemExit(f"{argv[0]} printed {out!r}, not {expect!r}")
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", type=int, default=11, help="rounds (default 11)")
    parser.add_argument("cvcon", nargs="*", default=[os.path.join(root, "build/native/cvcon")])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        paths = {}
        for ext, text in SCRIPTS.items():
            paths[ext] = os.path.join(work, "append3." + ext)
            with open(paths[ext], "w") as f:
                f.write(text)
        runs = [(f"cvcon {path}", [path, paths["cvn"]]) for path in args.cvcon]
        runs.append(("tclsh", ["tclsh", paths["tcl"]]))
        expect = str(3 * COUNT)
        times = {name: [] for name, _ in runs}
        load = os.getloadavg()[0]
        for _ in range(args.n):
            for name, argv in runs:
                times[name].append(cpu_seconds(argv, expect))
    print(f"100,000 appends of \"abc\", CPU ms, median of {args.n} (load {load:.1f})")
    for name, values in times.items():
        print(f"  {statistics.median(values) * 1000:8.1f}  {name}")


if __name__ == "__main__":
    main()
