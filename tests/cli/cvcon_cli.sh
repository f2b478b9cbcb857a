#!/usr/bin/env bash
# cvcon's command line: what it reads a script from, and the message and exit code 2 for
# what it cannot read; what its help says about text and file names, and that it is so;
# FILE COPY from a file that fails to read leaves the target as it was.
#
#   tests/cli/cvcon_cli.sh CVCON
set -uo pipefail
cvcon=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED-STATUS EXPECTED-STDOUT EXPECTED-STDERR-PART COMMAND...
# (an empty EXPECTED-STDERR-PART: nothing on stderr)
check() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  local got_out got_status err_ok=1
  got_out=$("$@" 2>"$work/stderr")
  got_status=$?
  if [ -z "$err" ]; then
    [ -s "$work/stderr" ] && err_ok=0
  else
    grep -qF -- "$err" "$work/stderr" || err_ok=0
  fi
  if [ "$got_status" != "$status" ] || [ "$got_out" != "$out" ] || [ $err_ok = 0 ]; then
    echo "FAIL $name: status $got_status (want $status), stdout [$got_out] (want [$out])," \
      "stderr [$(cat "$work/stderr")] (want a part [$err])"
    failures=$((failures + 1))
  fi
}

# A long script read from a regular file in one piece, with CR LF and a last line
# without its line end.
{
  printf '%%A = 0\r\n'
  for i in $(seq 5000); do printf 'REM line %d\r\n' "$i"; done
  printf 'REPEAT\r\n%%A = @SUCC(%%A)\r\nUNTIL @EQUAL(%%A,3)\r\nINFO %%A'
} >"$work/long.cvn"
check "regular file" 0 "3" "" "$cvcon" "$work/long.cvn"
# A stream without a size: a pipe.
check "pipe" 0 "piped" "" sh -c "printf 'INFO piped\n' | \"$cvcon\" /dev/stdin"
# An empty file is an empty script.
: >"$work/empty.cvn"
check "empty file" 0 "" "" "$cvcon" "$work/empty.cvn"
# What cannot be read: a message and exit code 2, never a crash.
check "missing file" 2 "" "cannot read script" "$cvcon" "$work/missing.cvn"
check "directory" 2 "" "cannot read script" "$cvcon" "$work"

# The help says that text counts bytes (where the runtime counts its code page's
# characters) and that file names may exceed the runtime's 260 characters; both hold.
help=$("$cvcon" --help)
for part in "count bytes" "@EXT(x.üüü) gives" "longer than the runtime's 260 characters"; do
  grep -qF -- "$part" <<<"$help" || { echo "FAIL help: no [$part]"; failures=$((failures + 1)); }
done
printf 'INFO [@EXT(x.üüü)][@LEN(ü)]\n' >"$work/ext.cvn"
check "@EXT cuts bytes" 0 "$(printf '[\303\274\303][2]')" "" "$cvcon" "$work/ext.cvn"
part=$(printf 'n%.0s' $(seq 100))
mkdir -p "$work/$part/$part"
long=$work/$part/$part/$part.txt
printf 'LIST 1,CREATE\nLIST 1,ADD,x\nLIST 1,SAVEFILE,%s\nFILE COPY,%s,%s.2\nINFO [@OK()]\n' \
  "$long" "$long" "$long" >"$work/long_name.cvn"
check "names over 260 characters" 0 "[1]" "" "$cvcon" "$work/long_name.cvn"

# FILE COPY.  A source that reports a size of 0 and fails on its first read (Linux's
# /proc/self/mem) onto an existing target: OkFlag false, the target as it was, nothing
# left beside it.  A normal copy replaces the target and keeps the source's permissions
# and modification time; WARNOVERWRITE and a read-only target are refused.
mkdir "$work/copy"
printf 'target text\n' >"$work/copy/target.txt"
cp -p "$work/copy/target.txt" "$work/copy/before.txt"
printf 'FILE COPY,/proc/self/mem,%s\nINFO [@OK()]\n' "$work/copy/target.txt" >"$work/failing.cvn"
check "copy from a failing source" 0 "[]" "" "$cvcon" "$work/failing.cvn"
cmp -s "$work/copy/target.txt" "$work/copy/before.txt" ||
  { echo "FAIL copy from a failing source: the target changed"; failures=$((failures + 1)); }
printf 'source text\n' >"$work/copy/source.txt"
chmod 640 "$work/copy/source.txt"
touch -d '2001-02-03 04:05:06' "$work/copy/source.txt"
printf 'FILE COPY,%s,%s\nINFO [@OK()]\n' "$work/copy/source.txt" "$work/copy/target.txt" >"$work/copy.cvn"
check "normal copy" 0 "[1]" "" "$cvcon" "$work/copy.cvn"
cmp -s "$work/copy/source.txt" "$work/copy/target.txt" &&
  [ "$(stat -c '%a %Y' "$work/copy/target.txt")" = "$(stat -c '%a %Y' "$work/copy/source.txt")" ] ||
  { echo "FAIL normal copy: $(stat -c '%a %Y %s' "$work/copy/source.txt" "$work/copy/target.txt")"; failures=$((failures + 1)); }
printf 'FILE COPY,%s,%s,WARNOVERWRITE\nINFO [@OK()]\n' "$work/copy/before.txt" "$work/copy/target.txt" >"$work/keep.cvn"
check "copy with WARNOVERWRITE" 0 "[]" "" "$cvcon" "$work/keep.cvn"
chmod 444 "$work/copy/target.txt"
printf 'FILE COPY,%s,%s\nINFO [@OK()]\n' "$work/copy/before.txt" "$work/copy/target.txt" >"$work/readonly.cvn"
check "copy onto a read-only target" 0 "[]" "" "$cvcon" "$work/readonly.cvn"
cmp -s "$work/copy/source.txt" "$work/copy/target.txt" ||
  { echo "FAIL refused copies: the target changed"; failures=$((failures + 1)); }
left=$(ls -A "$work/copy" | tr '\n' ' ')
[ "$left" = "before.txt source.txt target.txt " ] ||
  { echo "FAIL copies: files left beside the target: $left"; failures=$((failures + 1)); }

# --trace writes every line run to standard error (FILE:LINE: the line as written) and
# changes nothing else; --profile writes the costliest lines at the end, however the run
# ends; an unknown option is refused.
printf '%%A = 0\nREPEAT\n%%A = @SUCC(%%A)\nUNTIL @EQUAL(%%A,2)\nINFO %%A\n' >"$work/loop.cvn"
check "trace keeps the output" 0 "2" "$work/loop.cvn:5: INFO %A" "$cvcon" --trace "$work/loop.cvn"
"$cvcon" --trace "$work/loop.cvn" 2>"$work/trace.txt" >/dev/null
want_trace=$(for n in 1 2 3 4 3 4 5; do sed -n "${n}p" "$work/loop.cvn" | sed "s|^|$work/loop.cvn:$n: |"; done)
[ "$(cat "$work/trace.txt")" = "$want_trace" ] ||
  { echo "FAIL trace: got [$(cat "$work/trace.txt")] want [$want_trace]"; failures=$((failures + 1)); }
printf 'REPEAT\n%%B = @SUCC(%%B)\nUNTIL @EQUAL(%%B,3)\n%%C = @DIV(1,0)\nINFO not reached\n' >"$work/fails.cvn"
"$cvcon" --profile "$work/fails.cvn" 2>"$work/profile.txt" >/dev/null
status=$?
profile=$(cat "$work/profile.txt")
[ $status = 1 ] &&
  grep -qE "^$work/fails.cvn: profile: 8 lines run in [0-9.]+ ms; the 4 costliest lines:\$" <<<"$profile" &&
  [ "$(grep -cE "^$work/fails.cvn:[1-4]: [0-9.]+% of the time, [0-9.]+ ms in " <<<"$profile")" = 4 ] &&
  grep -qE "^$work/fails.cvn:2: .* in 3 runs: %B = @SUCC\(%B\)\$" <<<"$profile" &&
  grep -qE "^$work/fails.cvn:4: .* in 1 run: %C = @DIV\(1,0\)\$" <<<"$profile" ||
  { echo "FAIL profile (status $status): [$profile]"; failures=$((failures + 1)); }
check "unknown option" 2 "" "unknown option '--tarce'" "$cvcon" --tarce "$work/loop.cvn"
check "option without a script" 2 "" "usage: cvcon" "$cvcon" --trace

# After the report the language defines (standard output, unchanged), the end of a failed
# run in words on standard error: FILE:LINE with the line's own number, the error's number
# and meaning (or an extension library's status), the line as written.
words_case() {
  local name=$1 script=$2 want=$3
  printf '%b' "$script" >"$work/words.cvn"
  "$cvcon" "$work/words.cvn" >/dev/null 2>"$work/words.err"
  local status=$?
  local got
  got=$(cat "$work/words.err")
  if [ $status != 1 ] || [ "$got" != "$(printf '%b' "$want")" ]; then
    echo "FAIL words $name: status $status, got [$got] want [$(printf '%b' "$want")]"
    failures=$((failures + 1))
  fi
}
words_case "division" 'REM first\n%A = 1\n%B = @DIV(%A,0)\nINFO not reached\n' \
  "$work/words.cvn:3: run time error 26: the calculation failed\n    %B = @DIV(%A,0)"
words_case "missing label after a jump" 'GOTO there\n' \
  "$work/words.cvn:1: run time error 12: no such label\n    GOTO there"
words_case "unknown command in a subroutine" 'GOSUB sub\nEXIT\n:sub\nFROB 1\n' \
  "$work/words.cvn:4: run time error 1: unknown command\n    FROB 1"
words_case "unexpected error" 'LIST 1,CREATE,SORTED\nLIST 1,ADD,b\nLIST 1,INSERT,a\n' \
  "$work/words.cvn:3: unexpected error: an operation the runtime refuses, calls nested too deep or a text past its limit\n    LIST 1,INSERT,a"
printf 'INFO fine\n' >"$work/fine.cvn"
check "no words after a normal end" 0 "fine" "" "$cvcon" "$work/fine.cvn"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all cvcon command-line checks passed"
