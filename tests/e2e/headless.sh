#!/usr/bin/env bash
# A headless run of the runtime (CORVANE_HEADLESS set), as CI would run a script: the boxes'
# texts on standard output, the answers from standard input, a run time error in words on
# standard error and exit code 1; a run without an error ends with 0.  Runs inside the
# session's Wine (scripts/with-wine.sh or scripts/test.sh).
#
#   tests/e2e/headless.sh WINE64 CVRUN.EXE CVPACK [CVPACK...]
#
# The first CVPACK that exists packs the scripts (one ending in .exe runs under Wine).
set -uo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 WINE64 CVRUN.EXE CVPACK [CVPACK...]" >&2
  exit 2
fi
wine=$1
cvrun=$(realpath "$2") || exit 2
shift 2
cvpack=""
for p in "$@"; do
  if [ -f "$p" ]; then cvpack=$(realpath "$p"); break; fi
done
[ -n "$cvpack" ] || { echo "headless: no cvpack at $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

pack() {  # pack NAME: NAME.cvn -> NAME.exe
  if [[ $cvpack == *.exe ]]; then
    "$wine" "$cvpack" build "Z:$work/$1.cvn" -o "Z:$work/$1.exe" --runtime "Z:$cvrun" >/dev/null
  else
    "$cvpack" build "$work/$1.cvn" -o "$work/$1.exe" --runtime "$cvrun" >/dev/null
  fi || { echo "headless: cvpack failed for $1" >&2; exit 1; }
}

# run NAME INPUT: runs NAME.exe headless with INPUT on standard input; sets status, out, err
# (line ends without CR).
run() {
  printf '%b' "$2" >"$work/$1.in"
  CORVANE_HEADLESS=1 timeout 60 "$wine" "$work/$1.exe" <"$work/$1.in" >"$work/$1.out" 2>"$work/$1.err"
  status=$?
  out=$(tr -d '\r' <"$work/$1.out")
  err=$(tr -d '\r' <"$work/$1.err")
}

expect() {  # expect WHAT GOT WANT
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: got [$2] want [$3]"
    failures=$((failures + 1))
  fi
}

cat >"$work/boxes.cvn" <<'SCRIPT'
INFO Hello@CR()there
%A = @ASK(Continue?)
%B = @QUERY(Save?)
%C = @INPUT(Name?,x)
%E = @MSGBOX(Pick,Title,3)
INFO [%A][%B][%C][%E]
%D = @DIV(1,0)
INFO not reached
SCRIPT
pack boxes
run boxes 'y\nok\nAnn\n7\n'
expect "boxes: exit code" "$status" 1
expect "boxes: output" "$out" "$(printf 'Hello\nthere\nContinue?\nSave?\nName?\nPick\n[1][1][Ann][7]\nRun time error  26\nat line   7')"
expect "boxes: error in words" "$err" \
  "$(printf 'Z:%s:7: run time error 26: the calculation failed\n    %%D = @DIV(1,0)' "${work//\//\\}\\boxes.exe")"

# The end of input answers No, Cancel and Cancel; a run without an error ends with 0.
cat >"$work/quiet.cvn" <<'SCRIPT'
%A = @ASK(Sure?)
%B = @INPUT(Name?)
INFO [%A][%B][@OK()]
SCRIPT
pack quiet
run quiet ''
expect "end of input: exit code" "$status" 0
expect "end of input: output" "$out" "$(printf 'Sure?\nName?\n[][][]')"
expect "end of input: nothing on standard error" "$err" ""

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "headless runs behave"
