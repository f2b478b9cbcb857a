#!/usr/bin/env bash
# Installs everything the builds and tests need from Debian's packages.
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format ccache
  # the fuzz build: clang 14 cannot compile libstdc++ 12's <ranges> views
  clang-16 libclang-rt-16-dev
  googletest libgtest-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64
  wine64 xvfb
  # the Windows runtime's fonts (MS Sans Serif, Tahoma) for the Wine prefix; screenshots
  fonts-wine imagemagick
  tcl python3
  # packages: the Windows installer (makensis), the .deb's library dependencies, its man
  # pages (help2man) and its check (lintian)
  nsis dpkg-dev help2man lintian
  # signing packed programs in the tests: a test certificate, Authenticode signatures
  openssl osslsigncode
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
