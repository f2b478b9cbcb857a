#!/usr/bin/env bash
# EXITWIN end to end, in a throw-away Wine prefix of its own: under Wine the shut-down
# request ends every other process of the prefix (and its virtual desktop), so it must
# never run in the shared session's prefix.
#
#   tests/e2e/exitwin.sh BUILD_DIR CVRUN.EXE CVDRIVE.EXE CVPACK [CVPACK...]
#
# The prefix is BUILD_DIR/exitwin-prefix/wineprefix (created once, about 20 s, then
# reused), with its own Xvfb display and its own wineserver, both stopped at the end.
# The first CVPACK that exists packs the scripts (one ending in .exe runs under Wine).
# Each run starts a bystander, the plain runtime showing its about box, then a script
# "TITLE Restarter", "EXITWIN word", "INFO after [word]", and checks:
#   - a word that names a request (REBOOT, POWER, none): the bystander's process ends,
#     and so does the script's own before anyone answers a box (under Wine the request
#     ends every process of the prefix that has windows, the caller's included);
#   - a word that names none (OFF): the script goes on to its box while the bystander
#     is still there; OK ends the script with exit code 0, then the bystander is closed
#     with its own OK button. This run also shows that the other runs' checks can fail.
# Exit status 0 when every check held, 1 otherwise (the reasons on stderr).
set -uo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 BUILD_DIR CVRUN.EXE CVDRIVE.EXE CVPACK [CVPACK...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
cvrun=$(realpath "$2") || exit 2
cvdrive=$(realpath "$3") || exit 2
shift 3
cvpack=""
for p in "$@"; do
  if [ -f "$p" ]; then cvpack=$(realpath "$p"); break; fi
done
if [ -z "$cvpack" ]; then
  echo "exitwin: no cvpack at $*" >&2
  exit 1
fi

base=$build/exitwin-prefix
work=$base/work
prefix=$base/wineprefix
# The prefix of the session this test may run in (ctest under scripts/with-wine.sh)
# and the shared default prefix: never ours.
for other in "${WINEPREFIX:-}" "$build/wineprefix"; do
  if [ -n "$other" ] && [ "$(realpath -m "$other")" = "$(realpath -m "$prefix")" ]; then
    echo "exitwin: refusing to use $other, the session's or the shared prefix" >&2
    exit 1
  fi
done

start_time=$(date +%s.%N)
mkdir -p "$base"
rm -rf "$work"
mkdir -p "$work"

export CORVANE_WINEPREFIX=$prefix
wine_lib=$(dirname "$0")/../../scripts/lib/wine.sh
# shellcheck source=scripts/lib/wine.sh
. "$wine_lib"
wine_stop_on_exit
wine_env
[ "$WINEPREFIX" = "$prefix" ] || { echo "exitwin: prefix is $WINEPREFIX" >&2; exit 1; }
wine_start_xvfb || exit 1
# wineboot, bounded (its own shell: the functions are not exported).
# shellcheck disable=SC2016
timeout 120 bash -c '. "$0"; wine_env; wine_prepare_prefix' "$wine_lib" ||
  { echo "exitwin: no prefix at $prefix" >&2; exit 1; }
wine_start_server || exit 1

failures=0
fail() {
  echo "exitwin: FAILED: $*" >&2
  failures=$((failures + 1))
}

elapsed() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

winpath() { echo "Z:${1//\//\\}"; }

# cvdrive ARGS... (any process's windows), bounded. Its output goes through a file:
# a Wine program it happens to start (the desktop, after a request ended it) must not
# hold the pipe of a $(...) open.
drive() {
  local status
  timeout 30 wine64 "$cvdrive" -p 0 "$@" </dev/null >"$work/cvdrive.out" 2>>"$work/cvdrive.err"
  status=$?
  cat "$work/cvdrive.out"
  return $status
}

# Waits (at most $2 seconds) until the process $1 has ended; false if it still runs.
ended_within() {
  local _
  for _ in $(seq $(($2 * 20))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  ! kill -0 "$1" 2>/dev/null
}

# Ends a process started here, by its pid, if it is still running.
end_started() {
  if kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
  fi
}

pack() {  # pack NAME WORD: the script NAME.cvn and its executable NAME.EXE
  printf 'TITLE Restarter\r\nEXITWIN %s\r\nINFO after [%s]\r\n' "$2" "$2" >"$work/$1.cvn"
  if [[ $cvpack == *.exe ]]; then
    timeout 60 wine64 "$cvpack" build "$(winpath "$work/$1.cvn")" -o "$(winpath "$work/$1.EXE")" \
      --runtime "$(winpath "$cvrun")" </dev/null >>"$work/cvpack.log" 2>&1
  else
    timeout 60 "$cvpack" build "$work/$1.cvn" -o "$work/$1.EXE" --runtime "$cvrun" \
      </dev/null >>"$work/cvpack.log" 2>&1
  fi || { fail "cvpack $1 (see $work/cvpack.log)"; return 1; }
}

# One run: NAME WORD ENDS (1: the word names a request, 0: it names none).
run() {
  local name=$1 word=$2 ends=$3 t0 bystander app status out
  t0=$(date +%s.%N)
  pack "$name" "$word" || return
  wine64 "$cvrun" </dev/null >"$work/$name.bystander.log" 2>&1 &
  bystander=$!
  out=$(drive box Corvane)
  if [[ $out != *"Runtime"* ]]; then
    fail "$name: the bystander's about box did not show: $out"
    end_started "$bystander"
    return
  fi
  wine64 "$work/$name.EXE" </dev/null >"$work/$name.app.log" 2>&1 &
  app=$!
  if [ "$ends" = 1 ]; then
    # The session ends: the bystander, and the script too (Wine ends every process
    # with windows, the caller's included), before its box is shown or answered.
    ended_within "$bystander" 15 ||
      fail "$name: EXITWIN $word did not end the bystander (pid $bystander)"
    if ended_within "$app" 15; then
      wait "$app"
      status=$?
    else
      status=running
      fail "$name: the script still runs after EXITWIN $word: $(drive -t 500 box Restarter)"
    fi
  else
    out=$(drive box Restarter)
    [ "$out" = "text after [$word]"$'\nbutton 1 OK' ] ||
      fail "$name: the script did not go on to its box after EXITWIN $word: $out"
    kill -0 "$bystander" 2>/dev/null ||
      fail "$name: EXITWIN $word names no request, yet the bystander ended"
    drive press Restarter OK >/dev/null || fail "$name: cannot answer the script's box"
    if ended_within "$app" 15; then
      wait "$app"
      status=$?
      [ "$status" = 0 ] || fail "$name: the script ended with status $status, not 0"
    else
      status=running
      fail "$name: the script still runs after its last box"
    fi
    drive press Corvane OK >/dev/null || fail "$name: cannot close the bystander's about box"
    ended_within "$bystander" 10 || fail "$name: the bystander still runs after OK"
  fi
  end_started "$app"
  end_started "$bystander"
  printf 'exitwin: %-16s bystander %s, script status %s (%s s)\n' "EXITWIN ${word:-(none)}" \
    "$([ "$ends" = 1 ] && echo ended || echo kept)" "$status" "$(elapsed "$t0")"
}

# First the word that names no request, while the prefix's desktop is untouched; then
# the three requests, each ending the bystander started for it.
run off OFF 0
run reboot REBOOT 1
run power POWER 1
run none "" 1

seconds=$(elapsed "$start_time")
if [ "$failures" -ne 0 ]; then
  echo "exitwin: $failures check(s) failed after $seconds s (files in $work)"
  exit 1
fi
echo "exitwin: ok ($seconds s)"
exit 0
