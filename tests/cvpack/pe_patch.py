#!/usr/bin/env python3
"""Reads or changes one field of a PE image's headers, for the shell tests of cvpack.

  pe_patch.py FILE get security          prints "OFFSET LENGTH" of the certificate table entry
  pe_patch.py FILE set security OFF LEN  writes the certificate table entry
  pe_patch.py FILE set resources RVA LEN writes the resource directory entry
  pe_patch.py FILE set sections N        writes the number of sections
"""
import struct
import sys


def directory_entry(data, index):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    return optional + (112 if magic == 0x20B else 96) + 8 * index


def main():
    path, verb, field = sys.argv[1:4]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    if field == "sections" and verb == "set":
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        struct.pack_into("<H", data, pe + 6, int(sys.argv[4]))
    elif field in ("security", "resources"):
        at = directory_entry(data, 4 if field == "security" else 2)
        if verb == "get":
            print("%d %d" % struct.unpack_from("<II", data, at))
            return
        if verb != "set":
            sys.exit(f"unknown verb {verb}")
        struct.pack_into("<II", data, at, int(sys.argv[4]), int(sys.argv[5]))
    else:
        sys.exit(f"unknown field {field}")
    with open(path, "wb") as f:
        f.write(data)


main()
