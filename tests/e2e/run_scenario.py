#!/usr/bin/env python3
"""Runs one end-to-end scenario: prepares its files, then drives the program under Wine
with cvdrive as a user would and checks what the windows show and how the program ends.

  run_scenario.py --wine WINE64 --cvdrive CVDRIVE.EXE --cvrun CVRUN.EXE
                  --cvpack CVPACK [--cvpack CVPACK.EXE] --work DIR SCENARIO.scn

It must run inside a Wine session (scripts/with-wine.sh or scripts/test.sh). The first
--cvpack that exists is used; one ending in .exe runs under Wine.

A scenario is a text file of directives, one a line; lines indented by two blanks
below a directive are its block (an empty line between two of them belongs to it);
"#" lines are comments. Preparation, in the work directory (emptied first):

  file NAME               writes the block as a text file (a script: one line each)
  compile SCRIPT OUT [OPTION...]
                          cvpack build SCRIPT -o OUT --runtime CVRUN.EXE [OPTION...]
                          (e.g. --icon APP.ICO --version 1.2.3.4 --product "A B")
  attach SCRIPT CARRIER OUT
                          cvpack attach SCRIPT CARRIER -o OUT
  carrier NAME SIZE       a file of SIZE bytes, "MZ" then 0xFF bytes (it has no container)
  craft OUT CARRIER [at8192|noend] [block TEXT|nuls N]...
                          a script executable with hand-made script blocks: TEXT takes
                          escapes such as \\0, nuls N is a block of N NUL bytes; at8192
                          pads the carrier to 8192 bytes and writes 0 as the container's
                          length; noend leaves out the end header (the last block then
                          ends with a REM line)
  wav NAME MS             a valid PCM wave file (mono, 8 bits, 8000 Hz) holding MS
                          milliseconds of a quiet tone
  bmp NAME W H            a valid 24-bit bitmap of W x H pixels (red, its top-left pixel
                          blue)
  locale NAME             runs the programs with LC_ALL=NAME (Wine takes the user
                          locale from it), e.g. de_DE.UTF-8; en_US.UTF-8 otherwise.
                          Such a scenario runs alone (cmake/e2e.cmake): Wine writes the
                          locale's date and time formats into the prefix's registry,
                          where a program started at the same time with another
                          LC_ALL would overwrite them
  environment NAME VALUE  gives the programs the environment variable NAME; VALUE is
                          taken as written (one word, backslashes kept), {work} in it
                          is the work directory's Windows path
  dlls OVERRIDES           adds OVERRIDES to WINEDLLOVERRIDES for the programs, e.g.
                          version,winmm=n,b: Wine then prefers a library of that name
                          beside the program to its own, as Windows would for a
                          library that is not one of its known DLLs
  association EXT TYPE COMMAND
                          gives files ending in EXT (".txt") the file type TYPE whose
                          "open" action is COMMAND, in the prefix's registry (kept for
                          later scenarios; a new prefix has none)

File names in preparation lines may hold directories, which are created.
  copy FILE NAME          copies a file into the work directory (FILE is usually a
                          placeholder such as {cvtestext}, a library the build made)
  sign IN OUT             signs IN into OUT with osslsigncode and a self-signed test
                          certificate made with openssl, and checks that the signature
                          verifies
  append NAME TEXT...     appends the words of TEXT, joined by blanks, to the file
  icon NAME SIZE...       an icon file with one image of each SIZE (32-bit colour, each
                          image filled with its own colour, its top-left pixel white)

Driving (run by one "cvdrive script" in that order; the window commands wait for their
window, see tests/e2e/driver/main.cpp):

  start COMMAND LINE      starts the program with this exact command line
  spawn COMMAND LINE      starts another program beside it (to be driven by the script;
                          its windows are found with -p 0) and waits until it is ready
  box|rect|style|owner|screenrect CAPTION   prints what the window shows
  taskbar                 prints the program's buttons on the task bar ("button TEXT")
  press|click CAPTION BUTTON, type|settext CAPTION TEXT, enter|escape|close|gone CAPTION
  quit CLASS              closes the windows of that class and waits for their programs
  wait                    waits for the program to end; prints "exit CODE"

Dialog windows (the output formats are in main.cpp; * needs the foreground window):

  controls|window|focused CAPTION           prints the controls (hidden ones and those
                          inside others too), the window's frame and state, or where
                          the keyboard is
  push CAPTION BUTTON     BM_CLICK on a button anywhere in the window (id or text)
  clickat CAPTION X Y [left|right|middle]   * a mouse click at a client point
  keys CAPTION KEY...     * key presses: tab, shift+tab, enter, escape, space, down, a...
  choose CAPTION ID INDEX * clicks item INDEX of list box or combo box ID
  focus CAPTION ID        * clicks control ID and waits until it has the keyboard
  closebox CAPTION        the close box, without waiting for the window to go
  menu ITEMINDEX          * chooses item ITEMINDEX of the open popup menu (keys)
  tray CAPTION CLASS ID MOUSEMSG            posts a tray icon's callback message
  move CAPTION X Y        moves the window on the screen
  sysstate CAPTION minimize|maximize|restore
  cursorat CAPTION X Y    * moves the pointer there, prints "cursor SHAPE"
  drop CAPTION X Y FILE...                  drops files on the window as the shell does
  priority|showstate CAPTION                the priority class of the window's process,
                          its state (normal, minimized, maximized)

After the driving, checks of what the programs left:

  filetext NAME           the lines of a file of the work directory (CR LF or LF line
                          ends) must match the block, as a driving directive's output

Other programs' windows and the desktop (formats in main.cpp):

  edittext|winstate CAPTION                 the first edit control's text; the window's
                          visibility, state, topmost flag, place and handle
  mousepos, foreground    * the pointer's place; the foreground window's class and title
  exists PATH, shortcut PATH, clipboard, setclipboard [TEXT]
  icons PATH [SIZE...]    the icons the shell extracts from a program file
                          the desktop read independently (files, shortcuts, clipboard)

The driver is started a second time only when a Wine process died while Wine was still
starting it (the driver printed nothing, or exited with status 4), before anything of
the scenario ran; that is printed and appended to $CORVANE_E2E_RETRIES (see
tests/e2e/README.md, also for CORVANE_E2E_FAIL_FIRST_START=NAME, which forces it).

Words are separated by blanks and grouped by quotes ("Check me"); a backslash is an
ordinary character. A driving directive's block is the output it must print, line by line and nothing
else. In driving directives and blocks {work} and {cvrun} are the Windows paths of
the work directory and the runtime. In blocks also: {pid} the started program's
process id, {*} any text, {NAME} takes the text there the first time and must match
it later, {=EXPR} a Python expression over those names (numbers as integers); {{ and
}} are braces. In preparation lines {cvrun} and {cvdrive} are the files' own paths,
and so is {NAME} of every --file NAME=PATH given.
"""

import argparse
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import time
import wave

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import container  # noqa: E402
from launch import died_starting, record_retry, run_captured  # noqa: E402
import datetime  # noqa: E402  (for {=EXPR} in expected lines)

PREPARATION = {"file", "compile", "attach", "carrier", "craft", "wav", "bmp", "locale", "dlls",
               "association", "copy", "sign", "icon", "append", "environment"}
CHECKS = {"filetext"}
DRIVING = {"start", "wait", "box", "rect", "style", "owner", "taskbar", "screenrect", "press",
           "click", "type", "settext", "enter", "escape", "close", "gone", "quit",
           "controls", "window", "focused", "push", "clickat", "keys", "choose", "focus",
           "closebox", "menu", "tray", "move", "sysstate", "cursorat", "drop", "pixel",
           "spawn", "edittext", "winstate", "mousepos", "foreground", "priority", "showstate",
           "exists", "shortcut", "clipboard", "setclipboard", "icons"}
TOOL_TIMEOUT = 60


class ScenarioError(Exception):
    pass


class Step:
    def __init__(self, line_number, text, block):
        self.line_number = line_number
        self.text = text
        self.block = block  # list of lines, or None

    def where(self):
        return f"line {self.line_number}: {self.text}"

    def name(self):
        """The directive's name, after any cvdrive options ("-t 2000 box ...")."""
        words = self.text.split()
        while len(words) > 2 and re.fullmatch(r"-[a-z]", words[0]):
            words = words[2:]
        return words[0]


def read_scenario(path):
    steps = []
    blank = 0  # empty lines seen since the last block line: kept if the block goes on
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            line = line.rstrip("\r")
            if line.startswith("  "):
                if not steps:
                    raise ScenarioError(f"line {number}: a block without a directive")
                if steps[-1].block is None:
                    steps[-1].block = []
                else:
                    steps[-1].block += [""] * blank
                steps[-1].block.append(line[2:])
                blank = 0
            elif not line.strip():
                blank += 1
            else:
                blank = 0
                if not line.startswith("#"):
                    steps.append(Step(number, line, None))
    return steps


def split_words(text):
    """A driving line's words: blanks separate them, quotes group them, and a backslash
    is an ordinary character (Windows paths such as {work}\\a.txt stay whole)."""
    lex = shlex.shlex(text, posix=True)
    lex.whitespace_split = True
    lex.escape = ""
    return list(lex)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Runner:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work)
        self.wine = args.wine
        self.cvpack = next((p for p in args.cvpack if os.path.isfile(p)), None)
        self.values = {}  # names taken by {NAME} in the output blocks
        self.locale = None  # LC_ALL for the programs, when a scenario asks for one
        self.dll_overrides = None  # added to WINEDLLOVERRIDES for the programs
        self.environment = {}  # further variables for the programs
        self.name = os.path.splitext(os.path.basename(args.scenario))[0]
        self.retried = None  # the first failure, when cvdrive had to be started again
        self.unix_names = {"cvrun": os.path.abspath(args.cvrun),
                           "cvdrive": os.path.abspath(args.cvdrive)}
        for extra in args.file:
            key, _, value = extra.partition("=")
            self.unix_names[key] = os.path.abspath(value)
        self.windows_names = {"cvrun": windows_path(args.cvrun), "work": windows_path(self.work)}

    # --- placeholders --------------------------------------------------------------

    def expand(self, text, names):
        def one(m):
            if m.group(0) in ("{{", "}}"):
                return m.group(0)[0]
            name = m.group(1)
            if name not in names:
                raise ScenarioError(f"unknown name {{{name}}} in: {text}")
            return names[name]
        return re.sub(r"\{\{|\}\}|\{(\w+)\}", one, text)

    def line_pattern(self, expected):
        """A regular expression for one expected output line, and the names it takes."""
        names = dict(self.windows_names, **self.values)
        parts, taken = [], []
        pos = 0
        for m in re.finditer(r"\{\{|\}\}|\{([^{}]*)\}", expected):
            parts.append(re.escape(expected[pos:m.start()]))
            pos = m.end()
            token = m.group(0)
            inner = m.group(1)
            if token in ("{{", "}}"):
                parts.append(re.escape(token[0]))
            elif inner == "*":
                parts.append(".*")
            elif inner.startswith("="):
                numbers = {k: int(v) if re.fullmatch(r"-?\d+", v) else v for k, v in names.items()}
                scope = {"datetime": datetime, "os": os, "workdir": self.work}
                parts.append(re.escape(str(eval(inner[1:], scope, numbers))))
            elif inner in names:
                parts.append(re.escape(names[inner]))
            elif re.fullmatch(r"[A-Za-z_]\w*", inner) and inner not in taken:
                parts.append(f"(?P<{inner}>.*?)")
                taken.append(inner)
            else:
                raise ScenarioError(f"bad placeholder {token} in: {expected}")
        parts.append(re.escape(expected[pos:]))
        return "".join(parts)

    def check_block(self, step, actual):
        """Compares a step's output with its block; returns a list of complaint lines."""
        expected = step.block
        problems = []
        for i in range(max(len(expected), len(actual))):
            want = expected[i] if i < len(expected) else None
            got = actual[i] if i < len(actual) else None
            if want is None:
                problems.append(f"  unexpected: {got!r}")
                continue
            if got is None:
                problems.append(f"  missing:    {want!r}")
                continue
            m = re.fullmatch(self.line_pattern(want), got)
            if not m:
                problems.append(f"  expected:   {want!r}\n  got:        {got!r}")
                continue
            self.values.update({k: v for k, v in m.groupdict().items()})
        if problems:
            shown = "\n".join(f"    {line!r}" for line in actual) or "    (nothing)"
            return [f"{step.where()}"] + problems + ["  whole output:", shown]
        return []

    # --- preparation ---------------------------------------------------------------

    def run_tool(self, argv, what):
        try:
            done = run_captured(argv, self.work, None, TOOL_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise ScenarioError(f"{what}: no answer after {TOOL_TIMEOUT} s")
        if done.returncode != 0:
            raise ScenarioError(f"{what} failed with status {done.returncode}:\n"
                                + done.stdout.decode(errors="replace")
                                + done.stderr.decode(errors="replace"))

    def cvpack_run(self, step, command, *args):
        """cvpack COMMAND ARGS; an argument that is a tuple (name,) is a file, given
        relative to the work directory or with its own path."""
        if not self.cvpack:
            raise ScenarioError(f"{step.where()}: no cvpack at {' or '.join(self.args.cvpack)}"
                                " (build the native preset first)")
        under_wine = self.cvpack.lower().endswith(".exe")
        argv = [self.wine, self.cvpack] if under_wine else [self.cvpack]
        argv.append(command)
        for a in args:
            if isinstance(a, tuple):
                a = self.path(a[0])
                a = windows_path(a) if under_wine else a
            argv.append(a)
        self.run_tool(argv, f"{step.where()}: cvpack")

    def path(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def prepare(self, step, words):
        kind = words[0]
        if kind == "file" and len(words) == 2:
            if step.block is None:
                raise ScenarioError(f"{step.where()}: the file's lines must follow, indented")
            with open(self.path(words[1]), "wb") as f:
                f.write("".join(line + "\n" for line in step.block).encode("latin-1"))
        elif kind == "compile" and len(words) >= 3:
            options = [(w,) if w.lower().endswith(".ico") else w for w in words[3:]]
            self.cvpack_run(step, "build", (words[1],), "-o", (words[2],), "--runtime",
                            (self.unix_names["cvrun"],), *options)
        elif kind == "attach" and len(words) == 4:
            self.cvpack_run(step, "attach", (words[1],), (words[2],), "-o", (words[3],))
        elif kind == "carrier" and len(words) == 3:
            size = int(words[2])
            with open(self.path(words[1]), "wb") as f:
                f.write((b"MZ" + b"\xff" * size)[:size])
        elif kind == "craft" and len(words) >= 3:
            self.craft(step, words[1], words[2], words[3:])
        elif kind == "wav" and len(words) == 3 and words[2].isdigit():
            self.wav(words[1], int(words[2]))
        elif kind == "copy" and len(words) == 3:
            if not os.path.isfile(words[1]):
                raise ScenarioError(f"{step.where()}: no file {words[1]} (not built?)")
            shutil.copyfile(words[1], self.path(words[2]))
        elif kind == "bmp" and len(words) == 4 and words[2].isdigit() and words[3].isdigit():
            self.bmp(words[1], int(words[2]), int(words[3]))
        elif kind == "append" and len(words) >= 3:
            with open(self.path(words[1]), "ab") as f:
                f.write(" ".join(words[2:]).encode("latin-1"))
        elif kind == "sign" and len(words) == 3:
            self.sign(step, words[1], words[2])
        elif kind == "icon" and len(words) >= 3 and all(w.isdigit() for w in words[2:]):
            self.icon(words[1], [int(w) for w in words[2:]])
        elif kind == "locale" and len(words) == 2:
            self.locale = words[1]
        elif kind == "dlls" and len(words) == 2:
            self.dll_overrides = words[1]
        elif kind == "environment" and len(words) == 3:
            self.environment[words[1]] = words[2]
        elif kind == "association" and len(words) == 4:
            self.associate(step, words[1], words[2], words[3])
        else:
            raise ScenarioError(f"{step.where()}: not understood")

    def associate(self, step, ext, file_type, command):
        for args in (["HKCR\\" + ext, "/ve", "/d", file_type],
                     ["HKCR\\" + file_type + "\\shell\\open\\command", "/ve", "/d", command]):
            self.run_tool([self.wine, "reg", "add"] + args + ["/f"], f"{step.where()}: reg add")

    def env(self):
        env = dict(os.environ)
        env.update(self.environment)
        if self.locale:
            env["LC_ALL"] = self.locale
        if self.dll_overrides:
            env["WINEDLLOVERRIDES"] = ";".join(
                o for o in (env.get("WINEDLLOVERRIDES"), self.dll_overrides) if o)
        return env

    def sign(self, step, source, target):
        if not os.path.isfile(self.path("signer.pem")):
            self.run_tool(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                           "-keyout", "signer.key", "-out", "signer.pem", "-days", "2",
                           "-subj", "/CN=Corvane test signer"], f"{step.where()}: openssl")
        self.run_tool(["osslsigncode", "sign", "-certs", "signer.pem", "-key", "signer.key",
                       "-n", "Corvane test", "-in", source, "-out", target],
                      f"{step.where()}: osslsigncode sign")
        self.run_tool(["osslsigncode", "verify", "-CAfile", "signer.pem", "-in", target],
                      f"{step.where()}: osslsigncode verify")

    def icon(self, name, sizes):
        """An .ico file: a 32-bit BMP image per size, each filled with its own colour."""
        images = []
        for n, size in enumerate(sizes):
            colour = bytes([40 * n % 256, 200, 255 - 30 * n % 256, 255])  # B G R A
            info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
            rows = [colour * size for _ in range(size)]
            rows[-1] = b"\xff\xff\xff\xff" + colour * (size - 1)  # bottom-up: top-left
            mask_row = bytes((size + 31) // 32 * 4)
            images.append(info + b"".join(rows) + mask_row * size)
        head = struct.pack("<HHH", 0, 1, len(sizes))
        offset = 6 + 16 * len(sizes)
        entries = b""
        for size, image in zip(sizes, images):
            entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                   len(image), offset)
            offset += len(image)
        with open(self.path(name), "wb") as f:
            f.write(head + entries + b"".join(images))

    def wav(self, name, ms):
        rate = 8000
        frames = bytes(128 + (8 if (i // 10) % 2 else -8) for i in range(rate * ms // 1000))
        with wave.open(self.path(name), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(1)
            w.setframerate(rate)
            w.writeframes(frames)

    def bmp(self, name, width, height):
        row_size = (width * 3 + 3) // 4 * 4
        rows = []
        for y in range(height):  # bottom row first
            row = bytearray(b"\x00\x00\xff" * width)  # blue, green, red
            if y == height - 1 and width:
                row[0:3] = b"\xff\x00\x00"
            rows.append(bytes(row) + b"\x00" * (row_size - width * 3))
        pixels = b"".join(rows)
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780,
                           0, 0)
        head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
        with open(self.path(name), "wb") as f:
            f.write(head + info + pixels)

    def craft(self, step, out, carrier, rest):
        at_fallback = no_end = False
        blocks = []
        while rest:
            if rest[0] in ("at8192", "noend"):
                at_fallback = at_fallback or rest[0] == "at8192"
                no_end = no_end or rest[0] == "noend"
                rest = rest[1:]
            elif rest[0] == "block" and len(rest) >= 2:
                blocks.append(rest[1].encode("latin-1").decode("unicode_escape").encode("latin-1"))
                rest = rest[2:]
            elif rest[0] == "nuls" and len(rest) >= 2 and rest[1].isdigit():
                blocks.append(bytes(int(rest[1])))
                rest = rest[2:]
            else:
                raise ScenarioError(f"{step.where()}: not understood: {rest[0]}")
        # Learn the key from a container that cvpack writes for a known one-line script.
        known = "REM " + "k" * 1020
        with open(self.path("known.cvn"), "wb") as f:
            f.write((known + "\n").encode())
        self.cvpack_run(step, "attach", ("known.cvn",), (carrier,), "-o", ("KNOWN.EXE",))
        with open(self.path("KNOWN.EXE"), "rb") as f:
            _, header, known_blocks = container.parse(f.read())
        scripts = [data for kind, data in known_blocks if kind == container.BLOCK_SCRIPT]
        if len(scripts) != 1:
            raise ScenarioError(f"{step.where()}: cvpack wrote {len(scripts)} script blocks"
                                " for a one-line script")
        keystream = container.known_keystream(scripts[0], known.encode() + b"\0")
        with open(self.path(carrier), "rb") as f:
            carrier_bytes = f.read()
        if no_end and (at_fallback or not blocks):
            raise ScenarioError(f"{step.where()}: noend needs a block and no at8192")
        with open(self.path(out), "wb") as f:
            f.write(container.build_without_end(carrier_bytes, header, blocks, keystream)
                    if no_end else
                    container.build(carrier_bytes, header, blocks, keystream, at_fallback))

    # --- driving -------------------------------------------------------------------

    def steps_file(self, drives):
        lines = []
        for step in drives:
            words = step.text.split(None, 1)
            if step.name() in ("start", "spawn"):
                command_line = self.expand(words[1] if len(words) > 1 else "", self.windows_names)
                lines.append(step.name() + "\t" + command_line)
            else:
                lines.append("\t".join(self.expand(w, self.windows_names)
                                       for w in split_words(step.text)))
        path = self.path("steps.txt")
        with open(path, "wb") as f:
            f.write("".join(line + "\n" for line in lines).encode("latin-1"))
        return path

    def run_driver(self, argv):
        return run_captured(argv, self.work, self.env(), TOOL_TIMEOUT)

    def drive(self, drives):
        path = self.steps_file(drives)
        argv = [self.wine, os.path.abspath(self.args.cvdrive), "script", windows_path(path)]
        first = argv
        if os.environ.get("CORVANE_E2E_FAIL_FIRST_START") == self.name:
            first = [self.wine, "cmd", "/c", "exit", "3"]  # a Wine process that says nothing
        try:
            done = self.run_driver(first)
            self.retried = died_starting(done)
            if self.retried:
                print(f"e2e {self.name}: retried: {self.retried}")
                done = self.run_driver(argv)
        except subprocess.TimeoutExpired as e:
            # cvdrive is gone now; end the program it started, if it had started one.
            partial = (e.stdout or b"").decode("latin-1")
            m = re.search(r"^pid (\d+)$", partial, re.M)
            if m:
                run_captured([self.wine, os.path.abspath(self.args.cvdrive), "kill", m.group(1)],
                             self.work, None, TOOL_TIMEOUT)
            raise ScenarioError(f"cvdrive gave no answer in {TOOL_TIMEOUT} s; output so far:\n"
                                + partial.replace("\x1e", "> step "))
        out = done.stdout.decode("latin-1").replace("\r\n", "\n")
        with open(self.path("output.txt"), "w", encoding="latin-1") as f:
            f.write(out.replace("\x1e", "> step ") + done.stderr.decode("latin-1"))
        outputs = {}
        current = None
        for line in out.split("\n"):
            if line.startswith("\x1e"):
                current = int(line[1:])
                outputs[current] = []
            elif current is not None:
                outputs[current].append(line)
        # The output ends with "\n": drop the empty text after it.
        for lines in outputs.values():
            while lines and lines[-1] == "":
                lines.pop()

        problems = []
        failed_at = None
        for index, step in enumerate(drives, 1):
            if index not in outputs:
                break
            lines = outputs[index]
            if step.name() == "start" and lines and lines[0].startswith("pid "):
                self.values["pid"] = lines[0][4:]
            if done.returncode != 0 and index == max(outputs):
                failed_at = step
                break
            if step.block is not None:
                problems += self.check_block(step, lines)
        if done.returncode != 0:
            where = failed_at.where() if failed_at else "before the first step"
            problems.append(f"{where}: cvdrive failed (status {done.returncode})\n"
                            + done.stderr.decode("latin-1").rstrip())
        return problems

    def run(self, scenario):
        steps = read_scenario(scenario)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        drives = []
        checks = []
        for step in steps:
            if step.name() in PREPARATION:
                if drives:
                    raise ScenarioError(f"{step.where()}: preparation after driving has begun")
                if step.name() == "environment":
                    # The value names places as the programs see them (backslashes kept).
                    words = [self.expand(w, self.windows_names) for w in step.text.split()]
                else:
                    words = shlex.split(self.expand(step.text, self.unix_names))
                self.prepare(step, words)
            elif step.name() in DRIVING:
                if checks:
                    raise ScenarioError(f"{step.where()}: driving after the checks have begun")
                drives.append(step)
            elif step.name() in CHECKS:
                checks.append(step)
            else:
                raise ScenarioError(f"{step.where()}: unknown directive")
        if not drives:
            raise ScenarioError("the scenario drives nothing")
        problems = self.drive(drives)
        if not problems:
            for step in checks:
                problems += self.check_file(step)
        return problems

    def check_file(self, step):
        words = shlex.split(step.text)
        if len(words) != 2 or step.block is None:
            raise ScenarioError(f"{step.where()}: filetext NAME, with the expected lines below")
        try:
            with open(os.path.join(self.work, words[1]), "rb") as f:
                text = f.read().decode("latin-1").replace("\r\n", "\n")
        except OSError as e:
            return [f"{step.where()}: cannot read the file: {e}"]
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return self.check_block(step, lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--wine", required=True)
    parser.add_argument("--cvdrive", required=True)
    parser.add_argument("--cvrun", required=True)
    parser.add_argument("--cvpack", action="append", default=[])
    parser.add_argument("--work", required=True)
    parser.add_argument("--file", action="append", default=[],
                        help="NAME=PATH: a file that preparation lines name as {NAME}")
    parser.add_argument("scenario")
    args = parser.parse_args()
    start = time.monotonic()
    runner = Runner(args)
    try:
        problems = runner.run(args.scenario)
    except (ScenarioError, container.ContainerError, OSError) as e:
        problems = [str(e)]
    seconds = time.monotonic() - start
    retried = f", started twice: {runner.retried}" if runner.retried else ""
    if runner.retried:
        record_retry(runner.name, runner.retried)
    if problems:
        print(f"e2e {runner.name}: FAILED after {seconds:.1f} s{retried}"
              f" (files kept in {args.work})")
        print("\n".join(problems))
        return 1
    print(f"e2e {runner.name}: ok ({seconds:.1f} s){retried}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
