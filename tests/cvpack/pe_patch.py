#!/usr/bin/env python3
"""Reads or changes one field of a PE image's headers, for the shell tests of cvpack.

  pe_patch.py FILE get security          prints "OFFSET LENGTH" of the certificate table entry
  pe_patch.py FILE set security OFF LEN  writes the certificate table entry
"""
import struct
import sys


def security_entry(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    return optional + (112 if magic == 0x20B else 96) + 8 * 4


def main():
    path, verb, field = sys.argv[1:4]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if field != "security":
        sys.exit(f"unknown field {field}")
    at = security_entry(data)
    if verb == "get":
        print("%d %d" % struct.unpack_from("<II", data, at))
    elif verb == "set":
        struct.pack_into("<II", data, at, int(sys.argv[4]), int(sys.argv[5]))
        with open(path, "wb") as f:
            f.write(data)
    else:
        sys.exit(f"unknown verb {verb}")


main()
