#!/usr/bin/env bash
# The first command a newcomer types: sets up, builds, packs examples/gallery.cvn (a
# dialog with every kind of element) into a Windows program with cvpack and runs it
# under Wine.
#
#   With a display ($DISPLAY set): the dialog appears on it; use it, then OK or Cancel.
#   Without one (or CORVANE_DEMO_HEADLESS=1): it runs on a private Xvfb display; the demo
#   keeps a picture of the dialog in build/demo/, picks a fruit from its list, presses
#   OK and reads out the box that answers, as a user would.  Any other script's boxes
#   are read out and answered with OK one after the other.
# Any other script: scripts/demo.sh path/to/script.cvn
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD
script=${1:-examples/gallery.cvn}
demo=$root/build/demo
mkdir -p build/logs "$demo"

# run NAME COMMAND...: quiet unless it fails.
run() {
  local name=$1
  shift
  "$@" </dev/null >"build/logs/demo-$name.log" 2>&1 || {
    tail -n 40 "build/logs/demo-$name.log"
    echo "demo: $name failed (log: build/logs/demo-$name.log)"
    exit 1
  }
}

echo "demo: setting up and building (first time: a few minutes)"
run setup bash scripts/setup.sh
run configure-native cmake --preset native
run build-native cmake --build --preset native
run configure-win64 cmake --preset win64
run build-win64 cmake --build --preset win64 --target cvrun cvdrive

app=$demo/$(basename "${script%.*}" | tr '[:lower:]' '[:upper:]').EXE
run pack build/native/cvpack build "$script" -o "$app" --runtime build/win64/CVRUN.exe
echo "demo: packed $script into ${app#"$root"/} ($(stat -c %s "$app") bytes)"

. scripts/lib/wine.sh
wine_stop_on_exit
wine_env
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

if [ -n "${DISPLAY:-}" ] && [ -z "${CORVANE_DEMO_HEADLESS:-}" ]; then
  wine_prepare_prefix || exit 1
  echo "demo: running ${app#"$root"/} under Wine on $DISPLAY: answer its boxes"
  wine64 "$app" </dev/null
  echo "demo: the program ended with exit code $?"
  exit 0
fi

wine_start_xvfb || exit 1
wine_prepare_prefix || exit 1
wine_start_server || exit 1
cvdrive=build/win64/cvdrive.exe
echo "demo: running ${app#"$root"/} under Wine on a private display"
log=$demo/launch.log
: >"$log"  # no pid of an earlier run may be read before this one writes its own
wine64 "$cvdrive" -t 120000 launch "$(winpath "$app")" </dev/null >"$log" 2>&1 &
launcher=$!
pid=""
for _ in $(seq 200); do
  pid=$(sed -n 's/^pid //p' "$log")
  [ -n "$pid" ] && break
  sleep 0.05
done
[ -n "$pid" ] || { cat "$log"; echo "demo: the program did not start"; exit 1; }

# picture NAME CAPTION: keeps a picture of the window in build/demo/NAME.png.
picture() {
  local geometry x y w h
  geometry=$(wine64 "$cvdrive" -p "$pid" screenrect "$2" </dev/null 2>>"$demo/driver.log") || return 1
  read -r x y w h <<<"$geometry"
  sleep 0.5
  import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage \
    "$demo/$1.png" 2>/dev/null && echo "    (picture: build/demo/$1.png)"
}

if [ "$script" = examples/gallery.cvn ]; then
  gallery="Corvane gallery"
  drive() { wine64 "$cvdrive" -p "$pid" -t 60000 "$@" </dev/null 2>>"$demo/driver.log"; }
  if drive window "$gallery" >/dev/null; then
    echo "  the gallery dialog is up:"
    drive controls "$gallery" | sed -n 's/^\([A-Za-z_0-9]*\) id [0-9]* in 0 at [0-9 ]* size [0-9 ]* visible 1 enabled [01] text \(.*\)$/    | \1: \2/p'
    picture gallery "$gallery"
    # The user picks the first fruit of the sorted list and presses OK.
    fruit=$(drive controls "$gallery" | sed -n 's/^ListBox id \([0-9]*\) .*/\1/p' | head -n 1)
    [ -n "$fruit" ] && drive choose "$gallery" "$fruit" 0 >/dev/null && echo "  picked the first fruit"
    drive push "$gallery" OK >/dev/null
  else
    echo "demo: the gallery did not appear (log: build/demo/driver.log)"
  fi
fi

n=0
misses=0
while kill -0 "$launcher" 2>/dev/null; do
  # The next box of the program; a loaded machine may take a while to show it, so keep
  # looking while the program runs (for a minute at most without any box).
  if ! box=$(wine64 "$cvdrive" -p "$pid" -t 3000 box Corvane </dev/null 2>>"$demo/driver.log"); then
    misses=$((misses + 1))
    wine64 "$cvdrive" windows </dev/null >>"$demo/driver.log" 2>&1
    if [ $misses -ge 20 ]; then
      echo "demo: no box appeared for a minute; ending the program"
      wine64 "$cvdrive" kill "$pid" </dev/null >/dev/null 2>&1
      break
    fi
    continue
  fi
  misses=0
  n=$((n + 1))
  echo "  box $n:"
  sed -n 's/^text /    | /p' <<<"$box"
  picture "box-$n" Corvane
  wine64 "$cvdrive" -p "$pid" press Corvane OK </dev/null >/dev/null 2>&1 || break
done
wait "$launcher"
code=$(sed -n 's/^exit //p' "$log")
echo "demo: the program ended with exit code ${code:-unknown}"
[ "${code:-1}" = 0 ]
