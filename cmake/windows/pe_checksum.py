#!/usr/bin/env python3
"""Writes the image checksum into a Windows program's optional header, as the linker's
/RELEASE or a signing tool would: the one's-complement sum of the file's 16-bit words
(the checksum field left out), carries folded in, plus the file's length. makensis runs
it on the installer and the uninstaller once it has written them.

  pe_checksum.py FILE
"""
import struct
import sys


def checksum(data, field):
    padded = data + (b"\0" if len(data) % 2 else b"")
    total = 0
    for (word,) in struct.iter_unpack("<H", padded[:field] + padded[field + 4:]):
        total += word
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(data)) & 0xFFFFFFFF


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[header:header + 4] != b"PE\0\0":
        print(f"{path}: not a Windows program", file=sys.stderr)
        return 1
    field = header + 24 + 64  # CheckSum in the optional header (PE32 and PE32+ alike)
    with open(path, "r+b") as f:
        f.seek(field)
        f.write(struct.pack("<I", checksum(data, field)))
    return 0


sys.exit(main())
