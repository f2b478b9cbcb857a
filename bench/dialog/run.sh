#!/usr/bin/env bash
# Dialog benchmarks of the Windows runtime under Wine (not a test): each script is
# packed with cvpack and launched N times through cvdrive; the table gives the median
# wall time of a whole run, Wine's process start included, and the difference to an
# empty script, which is the work itself.
#
# The list benchmark fills a list element with COUNT items, one LIST ADD a line, shown
# and hidden, beside a bare loop of the same list-box message in a program of its own
# (listloop.cpp, a window and a list box made alike, built here with mingw-w64), whose
# difference is taken to the same program adding nothing.
#
#   bench/dialog/run.sh [-n RUNS] [-c COUNT]   (needs build/win64 and build/native/cvpack)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
runs=7
count=2000
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -c) count=$2; shift 2 ;;
    *) echo "usage: $0 [-n RUNS] [-c COUNT]" >&2; exit 2 ;;
  esac
done
work=build/bench-work/dialog
mkdir -p "$work"
for name in empty create40 set10k; do
  build/native/cvpack build "bench/dialog/$name.cvn" -o "$work/$name.exe" \
    --runtime build/win64/CVRUN.exe >/dev/null || exit 1
done
for name in listfill listhidden; do
  sed "s/COUNT/$count/" "bench/dialog/$name.cvn" >"$work/$name.cvn"
  build/native/cvpack build "$work/$name.cvn" -o "$work/$name.exe" \
    --runtime build/win64/CVRUN.exe >/dev/null || exit 1
done
x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -static -mwindows bench/dialog/listloop.cpp \
  -o "$work/listloop.exe" || exit 1
. scripts/lib/wine.sh
wine_session || exit 1
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# median NAME [ARG...]: the median wall time in seconds of RUNS launches of NAME.exe.
median() {
  local i t0 t1 out times=() name=$1
  shift
  for i in $(seq "$runs"); do
    t0=$(date +%s.%N)
    out=$(wine64 build/win64/cvdrive.exe -t 600000 launch "$(winpath "$work/$name.exe") $*" </dev/null)
    t1=$(date +%s.%N)
    grep -qx 'exit 0' <<<"$out" || { echo "bench: $name did not end with 0: $out" >&2; return 1; }
    times+=("$(awk "BEGIN { print $t1 - $t0 }")")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# row LABEL TIME BASE TEXT
row() {
  printf '%-22s %8.3f s   (%.3f s %s)\n' "$1" "$2" "$(awk "BEGIN { print $2 - $3 }")" "$4"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
base=$(median empty) || exit 1
printf '%-22s %8.3f s\n' empty "$base"
for name in create40 set10k; do
  t=$(median "$name") || exit 1
  row "$name" "$t" "$base" "over an empty run"
done
echo "list fill, $count items:"
for name in listfill listhidden; do
  t=$(median "$name") || exit 1
  row "  $name" "$t" "$base" "over an empty run"
done
loop0=$(median listloop 0) || exit 1
t=$(median listloop "$count") || exit 1
row "  bare loop, shown" "$t" "$loop0" "over the bare program adding nothing"
t=$(median listloop "$count" hidden) || exit 1
row "  bare loop, hidden" "$t" "$loop0" "over the bare program adding nothing"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
