#!/usr/bin/env bash
# cvpack build --icon/--version/--product/--description/--company/--copyright: the program
# written is a well-formed image for both architectures (objdump reads it, an independent
# reader finds the icon's images and the version texts), runs its script as before, and
# bad input is a clear message with nothing written.  Runtimes: small programs built here
# with mingw-w64 and windres (an icon, a version, a manifest), and the real runtimes of the
# build trees beside cvpack's when they exist.
#
#   tests/cvpack/cvpack_resources.sh PATH/TO/cvpack
set -u

HERE=$(cd "$(dirname "$0")" && pwd)
READER="python3 $HERE/pe_resources.py"
for tool in x86_64-w64-mingw32-gcc i686-w64-mingw32-gcc x86_64-w64-mingw32-windres \
  i686-w64-mingw32-windres x86_64-w64-mingw32-objdump osslsigncode openssl; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done
. "$HERE/checks.sh" resources "$@"

$READER icon old.ico 16 32
$READER icon app.ico 16 24 32 48 64 256
$READER icon one.ico 48
printf 'INFO packed\r\nREM two\r\n' >app.cvn
cat >rt.rc <<'RC'
1 ICON "old.ico"
1 VERSIONINFO
FILEVERSION 9,8,7,6
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "ProductName", "Old runtime"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x409, 1252
  END
END
1 24 "rt.manifest"
RC
printf '<?xml version="1.0"?><assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0"/>\n' >rt.manifest
printf 'int main(void) { return 0; }\n' >tiny.c
runtimes=()
for arch in x86_64 i686; do
  $arch-w64-mingw32-windres rt.rc -O coff -o rt-$arch.res || exit 2
  $arch-w64-mingw32-gcc -O1 tiny.c rt-$arch.res -o rt-$arch.exe || exit 2
  $arch-w64-mingw32-gcc -O1 -s tiny.c -o bare-$arch.exe || exit 2  # no resources at all
  runtimes+=(rt-$arch.exe bare-$arch.exe)
done
# The real runtimes, when the Windows build trees beside cvpack's have them.
for tree in win64 win32; do
  real=$(dirname "$CVPACK")/../$tree/CVRUN.exe
  if [ -f "$real" ]; then
    cp "$real" real-$tree.exe
    runtimes+=(real-$tree.exe)
  else
    echo "note: no $tree runtime at $real; checked the small runtimes only"
  fi
done

details=(--version 1.2.3.4 --product "Test Product" --description "Caf$(printf '\303\251') tool"
  --company "Test Company" --copyright "(c) 2026 Testers")
for rt in "${runtimes[@]}"; do
  out=${rt%.exe}-app.exe
  run 0 "build onto $rt" "$CVPACK" build app.cvn -o "$out" --runtime "$rt" --icon app.ico "${details[@]}"
  x86_64-w64-mingw32-objdump -p "$out" >objdump.txt 2>&1 || fail "objdump cannot read $out: $(head -3 objdump.txt)"
  grep -q "Resource Directory \[.rsrc\]" objdump.txt || fail "$out: objdump finds no resource directory"
  $READER program "$out" app.ico 1.2.3.4 "Test Product" "Café tool" "Test Company" \
    "(c) 2026 Testers" "$(basename "$out")" 2>reader.txt || fail "$out: $(cat reader.txt)"
  run 0 "extract from $out" "$CVPACK" extract "$out" -o back.cvn
  cmp -s back.cvn app.cvn || fail "$out: the script does not come back byte for byte"
done

# Only some of the fields: the rest are left out; a version alone gives numbers and texts.
run 0 "version only" "$CVPACK" build app.cvn -o version-only.exe --runtime rt-x86_64.exe --version 3
$READER dump version-only.exe >dump.txt || fail "version only: unreadable"
grep -q "^14 1 " dump.txt || fail "version only: the runtime's icon group is gone: $(cat dump.txt)"
run 0 "icon only" "$CVPACK" build app.cvn -o icon-only.exe --runtime rt-i686.exe --icon one.ico
$READER dump icon-only.exe >dump.txt || fail "icon only: unreadable"
[ "$(grep -c '^3 ' dump.txt)" -eq 1 ] || fail "icon only: the old images stayed: $(cat dump.txt)"
grep -q "^16 1 1033 " dump.txt || fail "icon only: the runtime's version resource is gone"

# The lengths inside a version resource are 16-bit: it holds at most 65,535 bytes.  These
# details with a program name of 7 characters and a description of 32,481 characters
# (2 bytes each) make 65,532 bytes, and every text is found again; one character more
# makes 65,536 and is refused below.
fits=$(head -c 32481 /dev/zero | tr '\0' d)
too_long=${fits}d
long_details=(--icon app.ico --version 1.2.3.4 --product P --company C --copyright X)
run 0 "version texts just within 64 KiB" "$CVPACK" build app.cvn -o fit.exe --runtime rt-x86_64.exe \
  "${long_details[@]}" --description "$fits"
$READER program fit.exe app.ico 1.2.3.4 P "$fits" C X fit.exe 2>reader.txt ||
  fail "version texts just within 64 KiB: $(cut -c1-200 reader.txt)"

# A signed runtime: its signature is taken off, the program can be signed afterwards.
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Corvane test signer" >/dev/null 2>&1 || exit 2
osslsigncode sign -certs cert.pem -key key.pem -in rt-x86_64.exe -out signed-rt.exe >/dev/null 2>&1 || exit 2
run 0 "build onto a signed runtime" "$CVPACK" build app.cvn -o from-signed.exe --runtime signed-rt.exe \
  --icon app.ico "${details[@]}"
expect_err "is signed; its signature is left out" "build onto a signed runtime"
$READER program from-signed.exe app.ico 1.2.3.4 "Test Product" "Café tool" "Test Company" \
  "(c) 2026 Testers" from-signed.exe 2>reader.txt || fail "from-signed.exe: $(cat reader.txt)"
osslsigncode sign -certs cert.pem -key key.pem -in from-signed.exe -out resigned.exe >/dev/null 2>&1 ||
  fail "the program cannot be signed"
osslsigncode verify -CAfile cert.pem -in resigned.exe >/dev/null 2>&1 || fail "the signed program does not verify"
run 0 "extract from the signed program" "$CVPACK" extract resigned.exe -o back.cvn
cmp -s back.cvn app.cvn || fail "signed program: the script does not come back byte for byte"

# Bad input: a message, a failing status, nothing written.
PATCH="python3 $HERE/pe_patch.py"
read -r res_rva _ < <($PATCH rt-x86_64.exe get resources)
cp rt-x86_64.exe res-nowhere.exe
$PATCH res-nowhere.exe set resources 4026531840 64
cp rt-x86_64.exe res-short.exe
$PATCH res-short.exe set resources "$res_rva" 8
cp rt-i686.exe many-sections.exe
$PATCH many-sections.exe set sections 60000
printf 'not an icon' >text.ico
head -c 100 app.ico >short.ico
printf 'MZ but not a program' >fake-rt.exe
# description | status | text in stderr | arguments after "build app.cvn -o bad.exe"
bad_cases=(
  "not an icon|1|not an icon file|--runtime rt-x86_64.exe --icon text.ico"
  "icon cut short|1|not an icon file|--runtime rt-x86_64.exe --icon short.ico"
  "missing icon|1|no such file|--runtime rt-x86_64.exe --icon none.ico"
  "letters in the version|2|--version must be|--runtime rt-x86_64.exe --version 1.2.x"
  "five parts|2|--version must be|--runtime rt-x86_64.exe --version 1.2.3.4.5"
  "part too large|2|--version must be|--runtime rt-x86_64.exe --version 1.65536"
  "empty part|2|--version must be|--runtime rt-x86_64.exe --version 1..2"
  "trailing dot|2|--version must be|--runtime rt-x86_64.exe --version 1.2."
  "runtime not a program|1|not a Windows program|--runtime fake-rt.exe --product X"
  "resources in no section|1|resources cannot be read|--runtime res-nowhere.exe --icon app.ico"
  "resource tree cut short|1|resources cannot be read|--runtime res-short.exe --version 1"
  "section table past the end|1|section table lies outside|--runtime many-sections.exe --version 1"
  "icon for attach|2|takes no option --icon|"
  "version texts over 64 KiB|2|holds at most 65,535 bytes|--runtime rt-x86_64.exe ${long_details[*]} --description $too_long"
)
for entry in "${bad_cases[@]}"; do
  IFS='|' read -r what status text words <<<"$entry"
  rm -f bad.exe
  if [ "$what" = "icon for attach" ]; then
    run "$status" "$what" "$CVPACK" attach app.cvn rt-x86_64.exe -o bad.exe --icon app.ico
  else
    # shellcheck disable=SC2086
    run "$status" "$what" "$CVPACK" build app.cvn -o bad.exe $words
  fi
  expect_err "$text" "$what"
  [ ! -e bad.exe ] || fail "$what: bad.exe was written"
done
# Damaged resource trees: a message or a program, never a crash.
python3 - rt-x86_64.exe "$res_rva" <<'PY'
import random, struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
rva = int(sys.argv[2])
count, = struct.unpack_from("<H", data, pe + 6)
opt_size, = struct.unpack_from("<H", data, pe + 20)
for i in range(count):
    vsize, va, rsize, roff = struct.unpack_from("<IIII", data, pe + 24 + opt_size + 40 * i + 8)
    if va <= rva < va + max(vsize, rsize):
        start = roff + rva - va
random.seed(14)
for n in range(60):
    damaged = bytearray(data)
    for _ in range(random.randint(1, 6)):
        at = start + random.randrange(0, 96)
        damaged[at] = random.choice([0, 0xFF, 0x80, random.randrange(256)])
    open(f"damaged-{n}.exe", "wb").write(damaged)
PY
for damaged in damaged-*.exe; do
  "$CVPACK" build app.cvn -o damaged-out.exe --runtime "$damaged" --icon app.ico --version 1 >out.txt 2>err.txt
  status=$?
  if [ "$status" -eq 0 ]; then
    $READER dump damaged-out.exe >/dev/null 2>&1 || fail "$damaged: cvpack wrote a program whose resources cannot be read"
  elif [ "$status" -ne 1 ] || ! grep -q "^cvpack: " err.txt; then
    fail "$damaged: exit status $status: $(cat err.txt)"
  fi
  rm -f damaged-out.exe
done

leftovers=$(find "$work" -name '.*.tmp' | head -5)
[ -z "$leftovers" ] || fail "temporary files left behind: $leftovers"

finish "program resources"
