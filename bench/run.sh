#!/usr/bin/env bash
# Times Corvane scripts under cvcon beside the same work in Tcl, bash and Python 3 and
# prints one table. Not part of the test command.
#
#   bench/run.sh [-n N] [--cpu C] [path/to/cvcon]
#
#   -n N    runs per measurement, the median is reported (default 5)
#   --cpu C the CPU every run is kept on (default: the first one this may use)
#   cvcon   default build/native/cvcon (cmake --preset native && cmake --build --preset native)
#
# Generated scripts go to build/bench-work/. Needs /usr/bin/tclsh, /usr/bin/bash and
# /usr/bin/python3, the system's interpreters.
set -euo pipefail

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; }

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=5
cvcon=""
cpu=()
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    -n) [ $# -ge 2 ] || { usage >&2; exit 2; }; runs=$2; shift 2 ;;
    -n*) runs=${1#-n}; shift ;;
    --cpu) [ $# -ge 2 ] || { usage >&2; exit 2; }; cpu=(--cpu "$2"); shift 2 ;;
    -*) echo "bench: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) cvcon=$1; shift ;;
  esac
done
case $runs in ''|*[!0-9]*) echo "bench: -n needs a whole number" >&2; exit 2 ;; esac

# A relative path is taken against the caller's directory.
cvcon=${cvcon:-$root/build/native/cvcon}
if [ ! -x "$cvcon" ] || [ -d "$cvcon" ]; then
  echo "bench: no cvcon at $cvcon" >&2
  echo "       build it: cmake --preset native && cmake --build --preset native --target cvcon" >&2
  exit 2
fi
cvcon=$(cd "$(dirname "$cvcon")" && pwd)/$(basename "$cvcon")

# The system's interpreters, not whatever a version manager puts first on PATH.
for tool in /usr/bin/tclsh /usr/bin/bash /usr/bin/python3; do
  [ -x "$tool" ] || { echo "bench: $tool not found (scripts/setup.sh installs it)" >&2; exit 2; }
done

cd "$root"
exec /usr/bin/python3 "$here/bench.py" --cvcon "$cvcon" -n "$runs" "${cpu[@]}"
