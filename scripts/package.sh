#!/usr/bin/env bash
# Builds the two packages into build/packages/:
#   corvane_VERSION_ARCH.deb     the Linux tools (cvcon, cvpack with runtime/x86 and runtime/x64)
#   corvane-VERSION-setup.exe    the Windows installer (NSIS): tools, runtimes, reference,
#                                examples, Start-menu folder, .cvn file type, uninstaller
# Configures and builds what they hold (the native tools, the 32-bit and 64-bit runtimes,
# the Windows tools), then runs CPack in the native and win64 build trees.
#   scripts/package.sh [--test]   --test: then checks both packages (tests/package/)
set -euo pipefail

cd "$(dirname "$0")/.."
test_after=0
[ "${1:-}" = --test ] && test_after=1

for preset in native win32 win64; do
  cmake --preset "$preset" >/dev/null
done
cmake --build --preset native --target cvcon cvpack debian_docs
cmake --build --preset win32 --target cvrun
# and the stand-ins for system libraries that the test plants beside the installer
cmake --build --preset win64 --target cvrun cvpack cvcon planted_winmm planted_comctl32

rm -f build/packages/corvane*.deb build/packages/corvane*-setup.exe
(cd build/native && cpack -G DEB)
(cd build/win64 && cpack -G NSIS)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/native/CMakeCache.txt)
deb=$(ls build/packages/corvane_"$version"_*.deb)
setup=build/packages/corvane-$version-setup.exe
ls -l "$deb" "$setup"
if [ $test_after = 1 ]; then
  tests/package/test_packages.sh "$version" "$deb" "$setup"
fi
