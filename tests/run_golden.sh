#!/usr/bin/env bash
# Runs one golden script test.
#
#   tests/run_golden.sh DIR/NAME.cvn COMMAND [ARGS...]
#
# COMMAND [ARGS...] is the console runner (e.g. build/native/cvcon; an emulator may come
# first). It is started in DIR as `COMMAND [ARGS...] NAME.cvn [SCRIPT ARGS...]` with:
#   stdin        DIR/NAME.in if that file exists, else /dev/null
#   script args  DIR/NAME.args if that file exists, one argument per line
# and passes when
#   its stdout   equals DIR/NAME.out byte for byte (the file must exist; empty = no output)
#   its status   equals the number in DIR/NAME.status (0 when that file is absent).
# On a mismatch it prints a diff and the statuses and exits 1. Stderr passes through.
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 DIR/NAME.cvn COMMAND [ARGS...]" >&2
  exit 2
fi

script=$1
shift
cmd=("$@")

# The test runs in the script's folder: make relative paths of the command absolute first.
for i in "${!cmd[@]}"; do
  arg=${cmd[$i]}
  if [[ $arg == */* && $arg != /* && -e $arg ]]; then
    cmd[$i]=$PWD/$arg
  fi
done

dir=$(cd "$(dirname "$script")" && pwd) || exit 2
base=$(basename "$script")
name=${base%.cvn}
cd "$dir" || exit 2

if [ ! -f "$name.out" ]; then
  echo "golden: $dir/$name.out is missing (create it, empty if the script prints nothing)" >&2
  exit 1
fi

expected_status=0
if [ -f "$name.status" ]; then
  expected_status=$(tr -d ' \t\r\n' <"$name.status")
  if ! [[ $expected_status =~ ^[0-9]+$ ]]; then
    echo "golden: $name.status must hold one non-negative number, has '$expected_status'" >&2
    exit 1
  fi
  expected_status=$((10#$expected_status))
fi

script_args=()
if [ -f "$name.args" ]; then
  mapfile -t script_args <"$name.args"
  for i in "${!script_args[@]}"; do
    script_args[$i]=${script_args[$i]%$'\r'}
  done
fi

stdin=/dev/null
[ -f "$name.in" ] && stdin=$name.in

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"${cmd[@]}" "$base" "${script_args[@]}" <"$stdin" >"$tmp/stdout"
status=$?

ok=1
if ! cmp -s "$name.out" "$tmp/stdout"; then
  ok=0
  echo "golden: $name: stdout differs from $name.out ($(cmp "$name.out" "$tmp/stdout" 2>&1 | head -n1))"
  diff -a -u --label "expected ($name.out)" --label "actual (stdout)" "$name.out" "$tmp/stdout" | head -n 200
  if cmp -s <(tr -d '\r' <"$name.out") <(tr -d '\r' <"$tmp/stdout"); then
    echo "golden: $name: the only difference is carriage returns"
  fi
fi
if [ "$status" -ne "$expected_status" ]; then
  ok=0
  echo "golden: $name: exit status $status, expected $expected_status"
fi

[ "$ok" -eq 1 ] && exit 0
exit 1
