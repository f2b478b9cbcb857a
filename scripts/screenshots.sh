#!/usr/bin/env bash
# Regenerates the screenshots in docs/: the gallery dialog (docs/gallery.png, from
# examples/gallery.cvn), the about box (docs/about-box.png) and the prompt window of
# @INPUT (docs/input-dialog.png). Each comes from the win64 runtime
# running under Wine on a private Xvfb display: cvdrive waits for the window and
# tells where it is, ImageMagick's import takes the screen and crops it to the window.
#
# Needs a win64 build (build/win64: CVRUN.exe, cvdrive.exe) and a cvpack (the native
# build/native/cvpack, else build/win64/cvpack.exe).
# Environment: CORVANE_WIN64_DIR = another win64 build folder.
set -uo pipefail

cd "$(dirname "$0")/.." || exit 1
root=$PWD
build=${CORVANE_WIN64_DIR:-$root/build/win64}
cvrun=$build/CVRUN.exe
cvdrive=$build/cvdrive.exe
for f in "$cvrun" "$cvdrive"; do
  if [ ! -f "$f" ]; then
    echo "screenshots: $f is missing; build the win64 preset first" >&2
    exit 1
  fi
done
if ! command -v import >/dev/null; then
  echo "screenshots: ImageMagick's import is missing; run scripts/setup.sh" >&2
  exit 1
fi

winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

. scripts/lib/wine.sh
wine_session || exit 1

work=$build/screenshots
rm -rf "$work"
mkdir -p "$work" "$root/docs"

# pack SCRIPT OUT: a compiled script (the runtime with SCRIPT attached).
pack() {
  if [ -x "$root/build/native/cvpack" ]; then
    "$root/build/native/cvpack" build "$1" -o "$2" --runtime "$cvrun" >/dev/null
  elif [ -f "$build/cvpack.exe" ]; then
    wine64 "$build/cvpack.exe" build "$(winpath "$1")" -o "$(winpath "$2")" \
      --runtime "$(winpath "$cvrun")" >/dev/null
  else
    echo "screenshots: no cvpack (build the native or win64 preset)" >&2
    return 1
  fi
}

# shot NAME CAPTION BUTTON COMMAND-LINE: starts the program, waits for its window
# CAPTION, saves docs/NAME.png, presses BUTTON and checks that the program ends with 0.
shot() {
  local name=$1 caption=$2 button=$3 command_line=$4
  local log=$work/$name.launch pid="" geometry x y w h i previous="" now
  wine64 "$cvdrive" launch "$command_line" </dev/null >"$log" 2>&1 &
  local launcher=$!
  for i in $(seq 200); do
    pid=$(sed -n 's/^pid //p' "$log")
    [ -n "$pid" ] && break
    sleep 0.05
  done
  if [ -z "$pid" ]; then
    echo "screenshots: $name: the program did not start" >&2
    cat "$log" >&2
    return 1
  fi
  if ! geometry=$(wine64 "$cvdrive" -p "$pid" screenrect "$caption" </dev/null); then
    wine64 "$cvdrive" windows </dev/null
    wine64 "$cvdrive" kill "$pid" </dev/null
    return 1
  fi
  read -r x y w h <<<"$geometry"
  # Take the screen until two pictures in a row agree: the window has been painted.
  for i in $(seq 20); do
    import -display "$DISPLAY" -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/$name.png"
    now=$(convert "$work/$name.png" rgb:- | md5sum)
    [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.2
  done
  cp "$work/$name.png" "$root/docs/$name.png"
  wine64 "$cvdrive" -p "$pid" press "$caption" "$button" </dev/null || return 1
  wait "$launcher"
  if ! grep -qx 'exit 0' "$log"; then
    echo "screenshots: $name: the program did not end with exit code 0" >&2
    cat "$log" >&2
    return 1
  fi
  echo "docs/$name.png: ${w}x${h}"
}

status=0
if pack "$root/examples/gallery.cvn" "$work/GALLERY.EXE"; then
  shot gallery "Corvane gallery" Cancel "$(winpath "$work/GALLERY.EXE")" || status=1
else
  status=1
fi
shot about-box Corvane OK "$(winpath "$cvrun")" || status=1

printf '%s\n' '%A = @INPUT(Your name:,Fred)' >"$work/input.cvn"
if pack "$work/input.cvn" "$work/INPUT.EXE"; then
  shot input-dialog Corvane Cancel "$(winpath "$work/INPUT.EXE")" || status=1
else
  status=1
fi
exit $status
