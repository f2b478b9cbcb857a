#!/usr/bin/env bash
# cvpack's command line: exit statuses, the runtime lookup, byte-for-byte round trips, and
# that a failing command leaves no output (and no temporary file) behind.
#
#   tests/cvpack/cvpack_cli.sh PATH/TO/cvpack
set -u

. "$(dirname "$0")/checks.sh" cli "$@"
unset CORVANE_RUNTIME_DIR

expect_out() {  # TEXT DESCRIPTION: stdout of the last run has a line equal to TEXT
  grep -qxF -- "$1" out.txt || fail "$2: stdout lacks the line '$1': $(cat out.txt)"
}
expect_absent() {  # FILE DESCRIPTION
  [ ! -e "$1" ] || fail "$2: $1 exists"
}
expect_prefix() {  # PREFIX_FILE FILE DESCRIPTION: FILE starts with the bytes of PREFIX_FILE
  cmp -s -n "$(stat -c %s "$1")" "$1" "$2" || fail "$3: $2 does not start with $1"
}

printf 'MZ runtime x86\0\1\2\3' >rt86.exe
printf 'MZ runtime x64\0\4\5\6\7' >rt64.exe
printf 'ELF-ish carrier\n\0\377' >carrier.bin
printf 'INFO hello\r\n' >hello.cvn

# --- Command line errors: status 2, usage on stderr -----------------------------------
usage_cases=(
  ""
  "frobnicate"
  "build hello.cvn"
  "build hello.cvn other.cvn -o x.exe --runtime rt86.exe"
  "build hello.cvn -o x.exe --runtime rt86.exe --arch arm"
  "build hello.cvn -o"
  "build hello.cvn -o a.exe -o b.exe --runtime rt86.exe"
  "build hello.cvn --output a.exe -o b.exe --runtime rt86.exe"
  "attach hello.cvn -o x.exe"
  "attach hello.cvn carrier.bin"
  "attach hello.cvn carrier.bin -o x.exe --runtime rt86.exe"
  "list"
  "list a.exe b.exe"
  "list a.exe -o x"
  "extract"
  "extract a.exe --arch x86"
  "list a.exe --frobnicate"
)
for args in "${usage_cases[@]}"; do
  # shellcheck disable=SC2086
  run 2 "usage: cvpack $args" "$CVPACK" $args
  expect_err "usage: cvpack build" "usage: cvpack $args"
done
expect_absent x.exe "usage errors"
expect_absent a.exe "usage errors"

for args in "--help" "-h" "build --help"; do
  # shellcheck disable=SC2086
  run 0 "cvpack $args" "$CVPACK" $args
  expect_out "       cvpack extract FILE.EXE [-o SCRIPT]" "cvpack $args"
done

# --- Round trips: attach, list, extract -------------------------------------------------
# name | printf format of the script | number of lines
round_trips=(
  'crlf|INFO a\r\n%%A = 1\r\nSTOP\r\n|3'
  'lf|INFO a\n%%A = 1\nSTOP\n|3'
  'cr|INFO a\r%%A = 1\rSTOP\r|3'
  'no-final-end|INFO a\r\nSTOP|2'
  'mixed|one\r\ntwo\nthree\rfour\r\n\n\r|6'
  'blank-lines|\n\n\n|3'
  'empty||1'
  'one-empty-line|\r\n|1'
  'high-bytes|\200\377 caf\351\t tab\r\n|1'
  'cr-cr-lf|a\r\r\nb|3'
)
for entry in "${round_trips[@]}"; do
  IFS='|' read -r name format lines <<<"$entry"
  # shellcheck disable=SC2059
  printf -- "$format" >"$name.cvn"
  run 0 "attach $name" "$CVPACK" attach "$name.cvn" carrier.bin -o "$name.exe"
  expect_prefix carrier.bin "$name.exe" "attach $name"

  run 0 "list $name" "$CVPACK" list "$name.exe"
  start=$(size carrier.bin)
  total=$(($(size "$name.exe") - start))
  expect_out "$name.exe: container at offset $start, $total bytes" "list $name"
  expect_out "$lines script lines" "list $name"
  grep -q "^block 0 at offset $((start + 96)): type 1 (script text), .*, $lines lines$" out.txt ||
    fail "list $name: no script block of $lines lines at $((start + 96)): $(cat out.txt)"

  run 0 "extract $name" "$CVPACK" extract "$name.exe"
  expect_same out.txt "$name.cvn" "extract $name to stdout"
  run 0 "extract $name -o" "$CVPACK" extract "$name.exe" -o "$name.back"
  expect_same "$name.back" "$name.cvn" "extract $name -o"
done

# A compiled script: the runtime's bytes, then the container.
run 0 "build --runtime" "$CVPACK" build mixed.cvn -o app.exe --runtime rt86.exe
expect_prefix rt86.exe app.exe "build --runtime"
run 0 "extract app.exe" "$CVPACK" extract app.exe -o app.back
expect_same app.back mixed.cvn "build and extract"

# An output name without .EXE works but is warned about.
run 0 "attach -o .bin" "$CVPACK" attach hello.cvn carrier.bin -o hello.bin
expect_err ".EXE" "attach -o .bin"

# --- Runtime lookup ----------------------------------------------------------------------
mkdir -p envdir/x86 envdir/x64 inst/bin/runtime/x86 tree/native tree/win32 tree/win64 bare
cp rt86.exe envdir/x86/CVRUN.EXE
cp rt64.exe envdir/x64/cvrun.exe
cp "$CVPACK" inst/bin/cvpack
cp rt64.exe inst/bin/runtime/x86/Cvrun.Exe
cp "$CVPACK" tree/native/cvpack
cp rt86.exe tree/win32/CVRUN.exe
cp rt64.exe tree/win64/CVRUN.exe
cp "$CVPACK" bare/cvpack

# lookup cases: description | environment directory or - | cvpack | arch | expected runtime
lookups=(
  "environment x86|envdir|$CVPACK|x86|rt86.exe"
  "environment x64, lower-case name|envdir|$CVPACK|x64|rt64.exe"
  "environment before installation|envdir|inst/bin/cvpack|x86|rt86.exe"
  "installation beside cvpack, mixed-case name|-|inst/bin/cvpack|x86|rt64.exe"
  "build tree win32|-|tree/native/cvpack|x86|rt86.exe"
  "build tree win64|-|tree/native/cvpack|x64|rt64.exe"
)
for entry in "${lookups[@]}"; do
  IFS='|' read -r what envdir tool arch want <<<"$entry"
  rm -f lookup.exe
  if [ "$envdir" = "-" ]; then
    run 0 "$what" "$tool" build hello.cvn -o lookup.exe --arch "$arch"
  else
    run 0 "$what" env CORVANE_RUNTIME_DIR="$work/$envdir" "$tool" build hello.cvn -o lookup.exe --arch "$arch"
  fi
  expect_prefix "$want" lookup.exe "$what"
done

run 1 "no runtime anywhere" bare/cvpack build hello.cvn -o none.exe
expect_err "runtime/x86/CVRUN.EXE" "no runtime anywhere"
expect_err "win32/CVRUN.EXE" "no runtime anywhere"
expect_absent none.exe "no runtime anywhere"
run 1 "no runtime in the environment directory" env CORVANE_RUNTIME_DIR="$work/bare" bare/cvpack build hello.cvn -o none.exe --arch x64
expect_err "$work/bare/x64/CVRUN.EXE" "no runtime in the environment directory"
expect_err "win64/CVRUN.EXE" "no runtime in the environment directory"
expect_absent none.exe "no runtime in the environment directory"
run 1 "--runtime missing" "$CVPACK" build hello.cvn -o none.exe --runtime missing.exe
expect_absent none.exe "--runtime missing"

# --- Failures: status 1, a message, the output untouched ---------------------------------
printf 'INFO ok\r\nbad\0line\r\n' >nul.cvn
printf 'old contents' >keep.exe
cp keep.exe keep.orig
head -c 100 app.exe >truncated.exe                  # cut inside the container
{ cat carrier.bin; printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'; } >zero-end.exe  # end length 0, short file

# description | status | text in stderr | command (words)
failures_table=(
  "missing script|1|no such file|attach missing.cvn carrier.bin -o keep.exe"
  "script with NUL|1|NUL|attach nul.cvn carrier.bin -o keep.exe"
  "script with NUL, build|1|NUL|build nul.cvn -o keep.exe --runtime rt86.exe"
  "missing carrier|1|no such file|attach hello.cvn missing.bin -o keep.exe"
  "script is a directory|1|directory|attach envdir carrier.bin -o keep.exe"
  "list missing file|1|no such file|list missing.exe"
  "list without container|1|no readable script container|list carrier.bin"
  "list truncated|1|no readable script container|list truncated.exe"
  "list end length 0 in a short file|1|no readable script container|list zero-end.exe"
  "extract without container|1|no readable script container|extract hello.cvn -o keep.exe"
  "extract truncated|1|no readable script container|extract truncated.exe -o keep.exe"
  "output directory missing|1|cannot write|attach hello.cvn carrier.bin -o nodir/out.exe"
  "output is a directory|1|directory|attach hello.cvn carrier.bin -o envdir"
)
for entry in "${failures_table[@]}"; do
  IFS='|' read -r what status text words <<<"$entry"
  # shellcheck disable=SC2086
  run "$status" "$what" "$CVPACK" $words
  expect_err "$text" "$what"
  [ -s err.txt ] || fail "$what: no message"
  expect_same keep.exe keep.orig "$what leaves the existing output alone"
done
expect_absent nodir "output directory missing"

# --- What a container may expand to: 1048576 lines -----------------------------------------
# A script of 1048575 empty lines and "x" packs to a block of NULs with one "x"; turning that
# byte into a NUL (the block is scrambled by an XOR, so XOR it with "x") gives one line more.
head -c 1048575 /dev/zero | tr '\0' '\n' >many.cvn
printf 'x' >>many.cvn
run 0 "attach 1048576 lines" "$CVPACK" attach many.cvn carrier.bin -o many.exe
run 0 "list 1048576 lines" "$CVPACK" list many.exe
expect_out "1048576 script lines" "list 1048576 lines"
at=$(($(size carrier.bin) + 96 + 16 + 1048575))
byte=$(od -An -tu1 -j "$at" -N1 many.exe | tr -d ' ')
cp many.exe more.exe
# shellcheck disable=SC2059
printf "\\$(printf '%03o' $((byte ^ 0x78)))" | dd of=more.exe bs=1 seek="$at" conv=notrunc status=none
for command in list extract; do
  run 1 "$command 1048577 lines" "$CVPACK" $command more.exe
  expect_err "more than 1048576 lines" "$command 1048577 lines"
done
printf '\n\n' >>many.cvn
run 1 "attach 1048577 lines" "$CVPACK" attach many.cvn carrier.bin -o too-many.exe
expect_err "at most 1048576" "attach 1048577 lines"
expect_absent too-many.exe "attach 1048577 lines"

# --- An output that is one of the inputs, under any name: status 2, a message naming it,
# nothing touched ------------------------------------------------------------------------
cp app.exe self.exe
ln hello.cvn hello-link.cvn
ln -s rt86.exe rt-link.exe
mkdir -p sub
# description | file that must stay as it was | command (words)
same_file_cases=(
  "build over its script|hello.cvn|build hello.cvn -o hello.cvn --runtime rt86.exe"
  "build over its script by another name|hello.cvn|build hello.cvn -o sub/../hello.cvn --runtime rt86.exe"
  "build over a hard link of its script|hello.cvn|build hello.cvn -o hello-link.cvn --runtime rt86.exe"
  "build over its runtime|rt86.exe|build hello.cvn -o rt86.exe --runtime rt86.exe"
  "build over a symbolic link to its runtime|rt-link.exe|build hello.cvn -o rt-link.exe --runtime rt86.exe"
  "attach over its carrier|self.exe|attach hello.cvn self.exe -o self.exe"
  "attach over its script|hello.cvn|attach hello.cvn carrier.bin -o ./hello.cvn"
  "extract over the script executable|self.exe|extract self.exe -o self.exe"
  "extract over the script executable by its full name|self.exe|extract self.exe -o $work/self.exe"
)
for entry in "${same_file_cases[@]}"; do
  IFS='|' read -r what kept words <<<"$entry"
  cp "$kept" kept.orig
  link_before=$(readlink "$kept")
  # shellcheck disable=SC2086
  run 2 "$what" "$CVPACK" $words
  expect_err "same file" "$what"
  expect_err "nothing was written" "$what"
  expect_same "$kept" kept.orig "$what leaves the input alone"
  [ "$(readlink "$kept")" = "$link_before" ] || fail "$what: $kept is no longer the same link"
done
run 0 "extract to a new file beside a hard link" "$CVPACK" extract self.exe -o fresh.cvn
expect_same fresh.cvn mixed.cvn "extract to a new file beside a hard link"

# --- Standard output that cannot be written: a message and a failing status ----------------
if [ -w /dev/full ]; then
  for args in "list self.exe" "extract self.exe" "--help"; do
    # shellcheck disable=SC2086
    "$CVPACK" $args >/dev/full 2>err.txt
    status=$?
    [ "$status" -eq 1 ] || fail "cvpack $args >/dev/full: exit status $status, expected 1"
    expect_err "cannot write to standard output" "cvpack $args >/dev/full"
  done
  # The output of build is complete before its summary is written; the message says so.
  "$CVPACK" build hello.cvn -o summary.exe --runtime rt86.exe >/dev/full 2>err.txt
  status=$?
  [ "$status" -eq 1 ] || fail "build >/dev/full: exit status $status, expected 1"
  expect_err "'summary.exe' was written, but standard output cannot be written to" "build >/dev/full"
fi

# Nothing half-written anywhere.
leftovers=$(find "$work" -name '.*.tmp' | head -5)
[ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"

finish "cvpack command line"
