#!/usr/bin/env bash
# CPU time of the counting loop (1,000,000 iterations) in the Windows runtime under Wine,
# without and with the script's dialog shown, beside cvcon natively (not a test). The
# scripts are packed with cvpack; the run happens in a Wine session of its own (private
# prefix, display and wineserver, stopped afterwards). See winebench.py for the method.
#
#   bench/wine/run.sh [-n ROUNDS] [-b OTHER/CVRUN.exe] [-c CVCON] [--cpu C]
#
#   -n   rounds (default 5); each cell is the median over the rounds
#   -b   a second runtime (another build, say the one before a change), packed and run
#        in the same rounds, so that both are compared under the same load
#   -c   the cvcon to compare with (default build/native/cvcon)
#   --cpu the CPU every run is kept on (default: the first one this may use)
#
# Needs build/win64/CVRUN.exe, build/native/cvcon and build/native/cvpack.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
runs=5
other=""
cvcon=build/native/cvcon
cpu=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -b) other=$(realpath "$2"); shift 2 ;;
    -c) cvcon=$(realpath "$2"); shift 2 ;;
    --cpu) cpu=(--cpu "$2"); shift 2 ;;
    *) echo "usage: $0 [-n ROUNDS] [-b OTHER/CVRUN.exe] [-c CVCON] [--cpu C]" >&2; exit 2 ;;
  esac
done
work=build/bench-work/wine
mkdir -p "$work"
for name in empty count dialog-empty dialog-count; do
  build/native/cvpack build "bench/wine/$name.cvn" -o "$work/$name.exe" \
    --runtime build/win64/CVRUN.exe >/dev/null || exit 1
  if [ -n "$other" ]; then
    build/native/cvpack build "bench/wine/$name.cvn" -o "$work/other-$name.exe" \
      --runtime "$other" >/dev/null || exit 1
  fi
done
. scripts/lib/wine.sh
wine_session || exit 1
/usr/bin/python3 bench/wine/winebench.py --cvcon "$cvcon" ${other:+--other "$other"} \
  --wine "$(command -v wine64)" --work "$work" --scripts bench/wine -n "$runs" "${cpu[@]}"
