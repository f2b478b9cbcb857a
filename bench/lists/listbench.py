"""String list tasks of the benchmark: cvcon beside Python 3 only.

Imported by bench/bench.py. The input files are generated once into build/bench-work/
(fixed random seed, so every run reads the same text):

- lines-1m.txt: 1,000,000 lines "line K WORD", CR LF line ends (about 20 MB);
- items-10k.txt: 10,000 items; only item 5,000 contains "NEEDLEword".

Tasks (each a whole process, start-up and reading the input included):

- LOADFILE: `LIST 1,LOADFILE` of the 1,000,000 lines / Python reads the file and
  splits it into a list of lines;
- SAVEFILE: the same load, then `LIST 1,SAVEFILE` / Python writes every line followed
  by CR LF;
- sorted add: 100,000 words made by the script itself (word K is "w" and the hexadecimal
  digits of K * 7919 mod 60000, in lower case for even K, so that 40,000 of them repeat
  an earlier word in the other case), added one by one with `LIST 1,ADD` to a SORTED
  list, which drops equal texts without regard to case / Python makes the same words,
  keeps the first spelling of each in a dict keyed by its lower-case form and sorts the
  values without regard to case;
- @MATCH: 1,000 times `LIST 1,SEEK,0` and the built-in `@MATCH(1,needleWORD)`, which
  finds item 5,000 / Python's loop over the items with `needle in item.upper()`, 1,000
  times;
- search loop: the same search written as a loop in the script (`@NEXT`, `@UPPER`,
  `@POS`), 100 times / the same Python loop, 100 times.

Target: each within 2x Python's time.
"""

import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET_RATIO = 2.0


def _word(rng):
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    return "".join(rng.choice(letters) for _ in range(rng.randint(4, 10)))


def make_files(work):
    os.makedirs(work, exist_ok=True)
    paths = {name: os.path.join(work, name)
             for name in ("lines-1m.txt", "items-10k.txt", "saved-1m.txt")}
    if all(os.path.exists(paths[n]) for n in ("lines-1m.txt", "items-10k.txt")):
        return paths
    rng = random.Random(7)
    with open(paths["lines-1m.txt"], "w", newline="") as f:
        f.write("".join("line %d %s\r\n" % (k, _word(rng)) for k in range(1000000)))
    items = ["item%05d-%s" % (k, _word(rng).lower()) for k in range(10000)]
    items[5000] = "item05000-NEEDLEword"
    with open(paths["items-10k.txt"], "w", newline="") as f:
        f.write("".join(s + "\r\n" for s in items))
    return paths


def build_tasks(Task, cvcon, python, work):
    p = make_files(work)

    def t(name):
        return os.path.join(HERE, name)

    def task(name, label, args, expect, script=None):
        return Task("list-" + name, label,
                    {"cvcon": [cvcon, t(name + ".cvn")] + args,
                     "python3": [python, t((script or name) + ".py")] + args},
                    {"cvcon": expect, "python3": expect})

    return [
        task("loadfile", "LOADFILE, 1,000,000 lines", [p["lines-1m.txt"]], "1000000"),
        task("savefile", "LOADFILE + SAVEFILE, 1,000,000 lines",
             [p["lines-1m.txt"], p["saved-1m.txt"]], "1000000"),
        task("sorted", "100,000 words made, ADDed to a SORTED list", [], "60000"),
        task("match", "@MATCH at item 5,000 of 10,000, 1,000 times",
             [p["items-10k.txt"], "needleWORD", "1000"], "5000"),
        task("search", "search loop to item 5,000 of 10,000, 100 times",
             [p["items-10k.txt"], "needleWORD", "100"], "5000", script="match"),
    ]


def report(tasks, fmt_time, paired_ratio):
    print("String lists (cvcon beside Python 3; target: cvcon within %.0fx Python's time):"
          % TARGET_RATIO)
    for task in tasks:
        ratio = paired_ratio(task, "python3", "cvcon")
        print("  %-46s cvcon %9s  python3 %9s  python3/cv %5.2f -> %s"
              % (task.label, fmt_time(task, "cvcon"), fmt_time(task, "python3"), ratio,
                 "met" if ratio >= 1 / TARGET_RATIO else "NOT MET"))
    print()
