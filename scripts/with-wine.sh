#!/usr/bin/env bash
# Runs one command inside a ready Wine session for the win64 build: private prefix
# build/win64/wineprefix (created on first use), private Xvfb display, warm persistent
# wineserver; everything is stopped afterwards. Example:
#   scripts/with-wine.sh ctest --preset win64
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
. "$(dirname "$0")/lib/wine.sh"
wine_session || exit 1
"$@"
