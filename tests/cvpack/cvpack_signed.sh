#!/usr/bin/env bash
# Signed compiled scripts: cvpack writes programs ready for signing, reads the container of a
# signed one (just before its certificate table), gives the script back byte for byte, takes
# the old signature off a signed runtime, and refuses files whose table does not end them.
# Signs with osslsigncode and a test certificate made here with openssl.
#
#   tests/cvpack/cvpack_signed.sh PATH/TO/cvpack
set -u

PATCH=$(cd "$(dirname "$0")" && pwd)/pe_patch.py
for tool in openssl osslsigncode x86_64-w64-mingw32-gcc i686-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done
. "$(dirname "$0")/checks.sh" signed "$@"

expect_out() { grep -qF -- "$1" out.txt || fail "$2: stdout lacks '$1': $(cat out.txt)"; }
sign() {  # IN OUT
  osslsigncode sign -certs cert.pem -key key.pem -n "Corvane test" -in "$1" -out "$2" >/dev/null 2>sign.err ||
    fail "osslsigncode sign $1: $(cat sign.err)"
}
verify() { osslsigncode verify -CAfile cert.pem -in "$1" >verify.txt 2>&1; }

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Corvane test signer" >/dev/null 2>&1 || { echo "openssl failed" >&2; exit 2; }

# Two small real programs stand in for the runtimes of both architectures.
printf 'int main(void) { return 0; }\n' >tiny.c
x86_64-w64-mingw32-gcc -O1 -s tiny.c -o rt64.exe || exit 2
i686-w64-mingw32-gcc -O1 -s tiny.c -o rt86.exe || exit 2
# Scripts of several lengths: the container's size modulo 8 differs.
printf 'INFO signed\r\nREM one\r\n' >a.cvn
printf 'INFO x\nREM mixed\r\nlast' >b.cvn
printf 'INFO %s\r\n' 1 22 333 4444 >c.cvn

for rt in rt64 rt86; do
  for script in a b c; do
    what="$script on $rt"
    run 0 "build $what" "$CVPACK" build $script.cvn -o $script-$rt.exe --runtime $rt.exe
    [ $(($(size $script-$rt.exe) % 8)) -eq 0 ] || fail "$what: $(size $script-$rt.exe) bytes, not a multiple of 8"
    sign $script-$rt.exe signed-$script-$rt.exe
    verify signed-$script-$rt.exe || fail "$what: the signature does not verify: $(cat verify.txt)"
    run 0 "list signed $what" "$CVPACK" list signed-$script-$rt.exe
    read -r offset length < <(python3 "$PATCH" signed-$script-$rt.exe get security)
    expect_out "signed: certificate table at offset $offset, $length bytes" "list signed $what"
    # The container ends right at the table, after the runtime and cvpack's zero padding.
    read -r at bytes < <(sed -n 's/^.*: container at offset \([0-9]*\), \([0-9]*\) bytes$/\1 \2/p' out.txt)
    [ "$((at + bytes))" -eq "$offset" ] && [ "$at" -ge "$(size $rt.exe)" ] && [ "$at" -lt "$(($(size $rt.exe) + 8))" ] ||
      fail "list signed $what: container at ${at:-?}, ${bytes:-?} bytes, table at $offset: $(cat out.txt)"
    run 0 "extract signed $what" "$CVPACK" extract signed-$script-$rt.exe -o back.cvn
    expect_same back.cvn $script.cvn "extract signed $what"
  done
done

# A file signed without cvpack's alignment: the signer's zero padding is passed over.
# (A carrier that is not a program gets no padding: its container is copied behind rt64.exe.)
printf 'not a program' >carrier.txt
run 0 "attach to a text carrier" "$CVPACK" attach a.cvn carrier.txt -o text.exe
container=$(($(size text.exe) - $(size carrier.txt)))
{ cat rt64.exe; tail -c "$container" text.exe; } >unaligned.exe
if [ $(($(size unaligned.exe) % 8)) -ne 0 ]; then
  sign unaligned.exe signed-unaligned.exe
  run 0 "extract signed unaligned" "$CVPACK" extract signed-unaligned.exe -o back.cvn
  expect_same back.cvn a.cvn "extract signed unaligned"
else
  fail "the unaligned file happens to be aligned: change a.cvn"
fi

# Packing onto a signed runtime: the old signature is taken off (it could not stay valid),
# the result is an unsigned program that can be signed again.
sign rt64.exe signed-rt64.exe
run 0 "build onto a signed runtime" "$CVPACK" build a.cvn -o resigned.exe --runtime signed-rt64.exe
expect_err "is signed; its signature is left out of 'resigned.exe'" "build onto a signed runtime"
[ "$(python3 "$PATCH" resigned.exe get security)" = "0 0" ] || fail "the old signature's entry is still set"
verify resigned.exe && fail "a program packed onto a signed runtime still verifies"
run 0 "list after the signature was taken off" "$CVPACK" list resigned.exe
grep -q "^signed:" out.txt && fail "the packed program still lists a certificate table"
sign resigned.exe resigned-signed.exe
verify resigned-signed.exe || fail "the repacked program does not verify once signed: $(cat verify.txt)"
run 0 "extract resigned" "$CVPACK" extract resigned-signed.exe -o back.cvn
expect_same back.cvn a.cvn "extract resigned"

# Certificate tables that do not end the file or lie outside it: the reader's "corrupt"
# path (status 1, a message), and cvpack does not pack onto such a carrier.
cp signed-a-rt64.exe trailing.exe
printf 'appended' >>trailing.exe
read -r offset length < <(python3 "$PATCH" signed-a-rt64.exe get security)
cp signed-a-rt64.exe outside.exe
python3 "$PATCH" outside.exe set security "$offset" $((length + 8))
cp signed-a-rt64.exe far.exe
python3 "$PATCH" far.exe set security 4294967288 4294967295
cp signed-a-rt64.exe early.exe
python3 "$PATCH" early.exe set security 8 16
# description | file | text in stderr
bad_tables=(
  "table followed by more bytes|trailing.exe|does not end the file"
  "length past the end|outside.exe|outside the file"
  "offset and length past the end|far.exe|outside the file"
  "table in the headers|early.exe|does not end the file"
)
for entry in "${bad_tables[@]}"; do
  IFS='|' read -r what file text <<<"$entry"
  for command in list extract; do
    run 1 "$command: $what" "$CVPACK" $command "$file"
    expect_err "$text" "$command: $what"
  done
  run 1 "attach onto: $what" "$CVPACK" attach a.cvn "$file" -o refused.exe
  expect_err "cannot pack onto carrier '$file'" "attach onto: $what"
  [ ! -e refused.exe ] || fail "attach onto: $what: refused.exe was written"
done

finish "signed programs"
