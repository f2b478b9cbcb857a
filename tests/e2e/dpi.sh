#!/usr/bin/env bash
# End-to-end scenarios at another screen resolution, in a Wine prefix of their own whose
# user setting "Control Panel\Desktop\LogPixels" says PPI pixels per inch (the shared
# session's prefix stays at 96, which the other scenarios expect).
#
#   tests/e2e/dpi.sh BUILD_DIR PPI CVRUN.EXE CVDRIVE.EXE CVPACK SCENARIO.scn...
#
# The prefix is BUILD_DIR/dpi-PPI-prefix/wineprefix (created once, then reused), with its
# own Xvfb display and wineserver, both stopped at the end.  Each scenario runs through
# run_scenario.py in BUILD_DIR/dpi-PPI-prefix/NAME.  Exit status 0 when all passed.
set -uo pipefail

if [ $# -lt 6 ]; then
  echo "usage: $0 BUILD_DIR PPI CVRUN.EXE CVDRIVE.EXE CVPACK SCENARIO.scn..." >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
ppi=$2
cvrun=$(realpath "$3") || exit 2
cvdrive=$(realpath "$4") || exit 2
cvpack=$(realpath -m "$5")
shift 5
here=$(cd "$(dirname "$0")" && pwd)

base=$build/dpi-$ppi-prefix
prefix=$base/wineprefix
for other in "${WINEPREFIX:-}" "$build/wineprefix"; do
  if [ -n "$other" ] && [ "$(realpath -m "$other")" = "$(realpath -m "$prefix")" ]; then
    echo "dpi: refusing to use $other, the session's or the shared prefix" >&2
    exit 1
  fi
done
mkdir -p "$base"

export CORVANE_WINEPREFIX=$prefix
wine_lib=$here/../../scripts/lib/wine.sh
# shellcheck source=scripts/lib/wine.sh
. "$wine_lib"
wine_stop_on_exit
wine_env
wine_start_xvfb || exit 1
# shellcheck disable=SC2016
timeout 120 bash -c '. "$0"; wine_env; wine_prepare_prefix' "$wine_lib" ||
  { echo "dpi: no prefix at $prefix" >&2; exit 1; }
wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$ppi" /f \
  </dev/null >"$base/reg.log" 2>&1 || { echo "dpi: cannot set LogPixels (see $base/reg.log)" >&2; exit 1; }
wineserver -w
wine_start_server || exit 1

status=0
for scenario in "$@"; do
  name=$(basename "$scenario" .scn)
  python3 "$here/run_scenario.py" --wine /usr/lib/wine/wine64 --cvdrive "$cvdrive" \
    --cvrun "$cvrun" --cvpack "$cvpack" --work "$base/$name" "$scenario" || status=1
done
exit $status
