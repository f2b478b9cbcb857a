#!/usr/bin/env bash
# CPU time of the counting loop (1,000,000 iterations) in the Windows runtime under Wine,
# without and with the script's dialog shown, beside cvcon natively (not a test). The
# scripts are packed with cvpack; the run happens in a Wine session of its own (private
# prefix, display and wineserver, stopped afterwards). See winebench.py for the method.
#
#   bench/wine/run.sh [-n ROUNDS]   (needs build/win64/CVRUN.exe, build/native/cvcon and
#                                    build/native/cvpack)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
runs=5
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    *) echo "usage: $0 [-n ROUNDS]" >&2; exit 2 ;;
  esac
done
work=build/bench-work/wine
mkdir -p "$work"
for name in empty count dialog-empty dialog-count; do
  build/native/cvpack build "bench/wine/$name.cvn" -o "$work/$name.exe" \
    --runtime build/win64/CVRUN.exe >/dev/null || exit 1
done
. scripts/lib/wine.sh
wine_session || exit 1
/usr/bin/python3 bench/wine/winebench.py --cvcon build/native/cvcon \
  --wine "$(command -v wine64)" --work "$work" --scripts bench/wine -n "$runs"
