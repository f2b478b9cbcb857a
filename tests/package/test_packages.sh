#!/usr/bin/env bash
# The packages as a user gets them:
#   - the Debian package: lintian finds no error in it; unpacked with dpkg -x into a
#     throw-away root: --version of both tools, their man pages, cvpack build with the
#     runtime it finds beside itself (x86 by default, x64 with --arch), the program's
#     runtime part and container checked with the unpacked cvpack;
#   - the Windows installer: its image (a right checksum, a version resource of its own, a
#     manifest that asks for no administrator rights, tests/cvpack/pe_resources.py); run
#     silently under Wine in a throw-away prefix for every user: the files, the uninstaller's
#     image, the Start-menu folder and the registry (uninstall entry with its icon, .cvn
#     file type with its "Check" and "Pack" verbs); a script packed with the installed
#     cvpack.exe and through the "Pack" verb; the silent uninstaller, after which no file
#     and no key may be left; then the same for the current user alone (its own folder,
#     HKCU, nothing in HKLM).
#
#   tests/package/test_packages.sh VERSION PACKAGE.deb SETUP.exe
set -u

if [ $# -ne 3 ] || [ ! -f "$2" ] || [ ! -f "$3" ]; then
  echo "usage: $0 VERSION PACKAGE.deb SETUP.exe" >&2
  exit 2
fi
version=$1
deb=$(realpath "$2")
setup=$(realpath "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-packages.XXXXXX") || exit 2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" >"$work/out.txt" 2>&1 || {
    fail "$what"
    sed 's/^/  | /' "$work/out.txt" | tail -n 20 >&2
  }
}

# pe_machine FILE: the machine field of a PE file's header (14c = x86, 8664 = x64).
pe_machine() {
  local lfanew
  lfanew=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((lfanew + 4)) -N2 "$1" | tr -d ' '
}

# starts_with FILE RUNTIME: FILE begins with the bytes of RUNTIME, apart from the image
# checksum in the optional header, which cvpack sets for the whole packed program.
starts_with() {
  local size sum
  size=$(stat -c %s "$2")
  sum=$(($(od -An -tu4 -j60 -N4 "$2" | tr -d ' ') + 88))
  cmp -s -n "$sum" "$1" "$2" &&
    cmp -s -n "$((size - sum - 4))" <(tail -c +$((sum + 5)) "$1") <(tail -c +$((sum + 5)) "$2")
}

cp "$root/examples/hello.cvn" "$work/hello.cvn"
unset CORVANE_RUNTIME_DIR

# --- Debian package -------------------------------------------------------------------
deb_root=$work/deb-root
check "dpkg -x $deb" dpkg -x "$deb" "$deb_root"
bin=$deb_root/usr/bin
lib=$deb_root/usr/lib/corvane
check "cvcon --version says cvcon $version" \
  bash -c "[ \"\$('$bin/cvcon' --version)\" = 'cvcon $version' ]"
check "cvpack --version says cvpack $version" \
  bash -c "[ \"\$('$bin/cvpack' --version)\" = 'cvpack $version' ]"
check "runtime/x86 is a 32-bit program" test "$(pe_machine "$lib/runtime/x86/CVRUN.EXE")" = 014c
check "runtime/x64 is a 64-bit program" test "$(pe_machine "$lib/runtime/x64/CVRUN.EXE")" = 8664
check "the examples are installed" test -f "$deb_root/usr/share/doc/corvane/examples/hello.cvn"
for tool in cvcon cvpack; do
  check "the man page of $tool" bash -c \
    "zcat '$deb_root/usr/share/man/man1/$tool.1.gz' | grep -q '^\\.TH ${tool^^} \"1\"'"
done
# Errors fail the check (overrides in the package are its own); warnings are only shown.
check "lintian finds no errors" lintian --fail-on error "$deb"
grep '^W: ' "$work/out.txt" >&2
for arch in x86 x64; do
  out=$work/hello-$arch.exe
  args=()
  [ $arch = x64 ] && args=(--arch x64)
  check "deb: cvpack build ${args[*]}" "$bin/cvpack" build "$work/hello.cvn" -o "$out" "${args[@]}"
  check "deb: the $arch program starts with runtime/$arch" starts_with "$out" "$lib/runtime/$arch/CVRUN.EXE"
  check "deb: cvpack list of the $arch program" "$bin/cvpack" list "$out"
  check "deb: cvpack extract of the $arch program" "$bin/cvpack" extract "$out" -o "$work/back-$arch.cvn"
  check "deb: the extracted script is the packed one ($arch)" cmp "$work/hello.cvn" "$work/back-$arch.cvn"
done

echo "deb: done after ${SECONDS}s"

# --- Windows installer under Wine -----------------------------------------------------
# shellcheck source=../../scripts/lib/wine.sh
. "$root/scripts/lib/wine.sh"
export CORVANE_WINEPREFIX=$work/wineprefix
wine_env
trap 'wine_stop; rm -rf "$work"' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine64 wineboot -i </dev/null >"$work/wineboot.log" 2>&1
wine64 cmd /c exit </dev/null >/dev/null 2>&1

# win PATH: the Windows name of a host path (drive Z: is the host's root).
win() { echo "Z:${1//\//\\}"; }
# unix WINPATH: the host path of a Windows path.
unix() { wine64 winepath -u "$1" </dev/null 2>/dev/null | tr -d '\r'; }
# windows_folder NAME: a folder of the Wine user (%NAME%) as a Windows path.
windows_folder() { wine64 cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }

# reg_value KEY [NAME]: the data of a registry value (the default value without NAME).
reg_value() {
  local args=(/ve)
  [ $# -gt 1 ] && args=(/v "$2")
  wine64 reg query "$1" "${args[@]}" </dev/null 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n1
}
reg_exists() { wine64 reg query "$1" </dev/null >/dev/null 2>&1; }

# The installer's own image, before it runs.
check "the installer's checksum, version resource and manifest" \
  python3 "$root/tests/cvpack/pe_resources.py" installer "$setup" "$version"

echo "wine prefix: ready after ${SECONDS}s"

# try_install MODE SWITCH ROOT INSTALL_DIR MENU_DIR: installs silently with SWITCH
# (/AllUsers or /CurrentUser), checks what it wrote into that folder, that Start-menu
# folder and under that registry root (HKLM or HKCU; nothing under the other), packs with
# the installed tools, uninstalls and checks that nothing is left.
try_install() {
  local mode=$1 switch=$2 hive=$3 inst_win=$4 menu_win=$5 other
  local inst menu classes uninstall_key
  inst=$(unix "$inst_win")
  menu=$(unix "$menu_win")
  classes="$hive\\Software\\Classes"
  uninstall_key="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane"
  other=HKCU
  [ "$hive" = HKCU ] && other=HKLM

  check "$mode: installer /S $switch" env WINEDLLOVERRIDES="$installer_overrides" \
    wine64 "$installer" /S "$switch"
  echo "$mode: installed after ${SECONDS}s"
  for f in cvpack.exe cvcon.exe runtime/x86/CVRUN.EXE runtime/x64/CVRUN.EXE pack.cmd uninstall.exe \
    doc/README.md examples/hello.cvn examples/gallery.cvn sdk/corvane_ext.h; do
    check "$mode: installed $f" test -f "$inst/$f"
  done
  check "$mode: the uninstaller's checksum, version resource and manifest" \
    python3 "$root/tests/cvpack/pe_resources.py" installer "$inst/uninstall.exe" "$version"
  check "$mode: installed runtime/x86 is a 32-bit program" \
    test "$(pe_machine "$inst/runtime/x86/CVRUN.EXE")" = 014c
  check "$mode: Start-menu folder with its entries" \
    test -f "$menu/Corvane reference.lnk" -a -f "$menu/Uninstall Corvane.lnk"
  check "$mode: .cvn is a Corvane.Script" test "$(reg_value "$classes\\.cvn")" = Corvane.Script
  check "$mode: the Check verb runs cvcon" \
    test "$(reg_value "$classes\\Corvane.Script\\shell\\Check\\command")" = \
    "\"C:\\windows\\system32\\cmd.exe\" /k \"\"$inst_win\\cvcon.exe\" \"%1\"\""
  check "$mode: the Pack verb runs pack.cmd" \
    test "$(reg_value "$classes\\Corvane.Script\\shell\\Pack\\command")" = \
    "\"C:\\windows\\system32\\cmd.exe\" /c \"\"$inst_win\\pack.cmd\" \"%1\"\""
  check "$mode: uninstall entry" \
    test "$(reg_value "$uninstall_key" UninstallString)" = "\"$inst_win\\uninstall.exe\""
  check "$mode: the uninstall entry's icon" \
    test "$(reg_value "$uninstall_key" DisplayIcon)" = "$inst_win\\runtime\\x86\\CVRUN.EXE,0"
  check "$mode: nothing under $other" bash -c "! wine64 reg query \
    '$other\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane' </dev/null >/dev/null 2>&1"

  check "$mode: installed cvcon.exe --version" \
    bash -c "wine64 '$inst_win\\cvcon.exe' --version </dev/null | tr -d '\r' | grep -qx 'cvcon $version'"
  check "$mode: installed cvpack.exe --version" \
    bash -c "wine64 '$inst_win\\cvpack.exe' --version </dev/null | tr -d '\r' | grep -qx 'cvpack $version'"
  rm -f "$work/hello-win.exe" "$work/back-win.cvn"
  check "$mode: installed cvpack.exe build" \
    wine64 "$inst_win\\cvpack.exe" build "$(win "$work/hello.cvn")" -o "$(win "$work/hello-win.exe")"
  check "$mode: the program starts with the installed runtime/x86" \
    starts_with "$work/hello-win.exe" "$inst/runtime/x86/CVRUN.EXE"
  check "$mode: installed cvpack.exe extract" \
    wine64 "$inst_win\\cvpack.exe" extract "$(win "$work/hello-win.exe")" -o "$(win "$work/back-win.cvn")"
  check "$mode: the script comes back byte for byte" cmp "$work/hello.cvn" "$work/back-win.cvn"

  # The Pack verb as the shell runs it: its command with %1 replaced by the script.
  rm -rf "$work/verb"
  mkdir -p "$work/verb"
  cp "$work/hello.cvn" "$work/verb/greet.cvn"
  local verb
  verb=$(reg_value "$classes\\Corvane.Script\\shell\\Pack\\command")
  printf '@%s\r\n' "${verb//%1/$(win "$work/verb/greet.cvn")}" >"$work/verb/run-verb.cmd"
  check "$mode: the Pack verb's command" wine64 cmd /c "$(win "$work/verb/run-verb.cmd")"
  check "$mode: the Pack verb built greet.exe beside the script" \
    "$deb_root/usr/bin/cvpack" list "$work/verb/greet.exe"
  echo "$mode: packing done after ${SECONDS}s"

  # The uninstaller copies itself away and returns at once: wait (at most 30 s) until what
  # it removes is gone, then check each part.
  all_gone() {
    [ ! -e "$inst" ] && [ ! -e "$menu" ] && ! reg_exists "$classes\\Corvane.Script" &&
      ! reg_exists "$uninstall_key" && ! reg_exists "$classes\\.cvn"
  }
  check "$mode: uninstaller /S" wine64 "$inst_win\\uninstall.exe" /S
  for _ in $(seq 60); do
    all_gone && break
    sleep 0.5
  done
  check "$mode: nothing left in the installation folder" test ! -e "$inst"
  check "$mode: nothing left in the Start menu" test ! -e "$menu"
  for key in "$classes\\.cvn" "$classes\\Corvane.Script" "$uninstall_key"; do
    reg_exists "$key" && fail "$mode: registry key left behind: $key"
  done
  echo "$mode: uninstalled after ${SECONDS}s"
}

programs='Microsoft\Windows\Start Menu\Programs\Corvane'
installer=$setup
installer_overrides=$WINEDLLOVERRIDES
try_install "every user" /AllUsers HKLM 'C:\Program Files\Corvane' \
  "$(windows_folder ProgramData)\\$programs"

# The second time from a downloads folder that also holds libraries named like system
# libraries the installer's code or Wine's comctl32 would load (the build's stand-ins,
# tests/extensions/planted.c, each writing planted-NAME.txt beside itself when loaded),
# with Wine told to prefer them to its own: the installer must load none of them. (Wine's
# own user32 imports version.dll, so a planted one would be loaded under Wine whatever
# the installer does; it is left out.)
downloads=$work/downloads
mkdir -p "$downloads"
cp "$setup" "$downloads/"
installer=$downloads/$(basename "$setup")
for library in winmm comctl32; do
  check "the planted $library.dll is built" cp "$root/build/win64/planted/$library.dll" "$downloads/"
done
installer_overrides="$WINEDLLOVERRIDES;winmm,comctl32=n,b"
try_install "current user" /CurrentUser HKCU "$(windows_folder LOCALAPPDATA)\\Programs\\Corvane" \
  "$(windows_folder APPDATA)\\$programs"
for library in winmm comctl32; do
  check "the installer loaded no planted $library.dll" test ! -e "$downloads/planted-$library.txt"
done

if [ $failures -ne 0 ]; then
  echo "packages: $failures check(s) failed" >&2
  exit 1
fi
echo "packages: all checks passed"
