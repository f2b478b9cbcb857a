#!/usr/bin/env bash
# Dialog benchmarks of the Windows runtime under Wine (not a test): each script is
# packed with cvpack and launched N times through cvdrive; the table gives the median
# wall time of a whole run, Wine's process start included, and the difference to an
# empty script, which is the work itself.
#
#   bench/dialog/run.sh [-n RUNS]        (needs build/win64 and build/native/cvpack)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
runs=7
[ "${1:-}" = -n ] && runs=$2
work=build/bench-work/dialog
mkdir -p "$work"
for name in empty create40 set10k; do
  build/native/cvpack build "bench/dialog/$name.cvn" -o "$work/$name.exe" \
    --runtime build/win64/CVRUN.exe >/dev/null || exit 1
done
. scripts/lib/wine.sh
wine_session || exit 1
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# median NAME: the median wall time in seconds of RUNS launches of NAME.exe.
median() {
  local i t0 t1 out times=()
  for i in $(seq "$runs"); do
    t0=$(date +%s.%N)
    out=$(wine64 build/win64/cvdrive.exe -t 120000 launch "$(winpath "$work/$1.exe")" </dev/null)
    t1=$(date +%s.%N)
    grep -qx 'exit 0' <<<"$out" || { echo "bench: $1 did not end with 0: $out" >&2; return 1; }
    times+=("$(awk "BEGIN { print $t1 - $t0 }")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
base=$(median empty) || exit 1
printf '%-10s %8.3f s\n' empty "$base"
for name in create40 set10k; do
  t=$(median "$name") || exit 1
  printf '%-10s %8.3f s   (%.3f s over an empty run)\n' "$name" "$t" "$(awk "BEGIN { print $t - $base }")"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
