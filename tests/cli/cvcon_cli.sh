#!/usr/bin/env bash
# cvcon's command line: what it reads a script from, and the message and exit code 2 for
# what it cannot read.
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

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all cvcon command-line checks passed"
