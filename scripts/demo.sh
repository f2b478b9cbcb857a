#!/usr/bin/env bash
# Builds the native console runner and runs the example script with it.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
mkdir -p build/logs

bash scripts/setup.sh >build/logs/demo-setup.log 2>&1 || {
  tail -n 40 build/logs/demo-setup.log
  echo "demo: setup failed (log: build/logs/demo-setup.log)"
  exit 1
}
for s in configure build; do
  if [ $s = configure ]; then cmd=(cmake --preset native); else cmd=(cmake --build --preset native); fi
  "${cmd[@]}" </dev/null >"build/logs/demo-$s.log" 2>&1 || {
    tail -n 40 "build/logs/demo-$s.log"
    echo "demo: $s failed (log: build/logs/demo-$s.log)"
    exit 1
  }
done
if [ ! -x build/native/cvcon ]; then
  echo "demo: build/native/cvcon was not built (tools/cvcon/ has no sources yet?)"
  exit 1
fi

if [ ! -f examples/hello.cvn ]; then
  mkdir -p examples
  printf '%s\n' \
    'INFO Hello from Corvane' \
    'INFO This is a placeholder example' \
    'INFO Replace examples/hello.cvn with a real script' >examples/hello.cvn
  echo "demo: created a placeholder examples/hello.cvn"
fi

exec build/native/cvcon examples/hello.cvn
