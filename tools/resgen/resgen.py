#!/usr/bin/env python3
"""Turns text pixel art into Windows icon (.ico) and cursor (.cur) files.

    resgen.py ico OUT.ico ART.txt [ART.txt ...]   one icon file, one image per art file
    resgen.py cur OUT.cur ART.txt                 one monochrome cursor

An art file is plain text:

    # comment lines start with "#"
    size 32 32            width and height in pixels
    hotspot 9 2           the pointer's hot spot (cursors only; default 0 0)
    colors                one colour per line: a character and its value
    . none                fully transparent
    k 101820              RGB in hex
    ! invert              screen colour inverted (cursors only)
    pixels                then exactly `height` rows of `width` characters
    ....kkkk....

Icons get a 32-bit image (alpha from the transparent pixels) and, when the art has at
most 255 colours, an 8-bit one for displays without alpha.  Cursors are 1-bit: their
colours must be black (000000), white (ffffff), none or invert.
"""

import struct
import sys


class ArtError(Exception):
    pass


class Art:
    def __init__(self, path):
        self.path = path
        self.width = self.height = 0
        self.hotspot = (0, 0)
        self.colors = {}  # char -> (r, g, b) | "none" | "invert"
        self.rows = []
        self._parse()

    def _fail(self, line_no, message):
        raise ArtError(f"{self.path}:{line_no}: {message}")

    def _parse(self):
        with open(self.path, encoding="ascii") as f:
            lines = f.read().splitlines()
        mode = None
        for n, raw in enumerate(lines, 1):
            line = raw.rstrip()
            if mode != "pixels" and (not line.strip() or line.lstrip().startswith("#")):
                continue
            if mode == "pixels":
                if line.startswith("#") or not line:
                    continue
                if len(line) != self.width:
                    self._fail(n, f"row has {len(line)} pixels, expected {self.width}")
                for ch in line:
                    if ch not in self.colors:
                        self._fail(n, f"colour {ch!r} is not defined")
                self.rows.append(line)
                continue
            words = line.split()
            if words[0] == "size" and len(words) == 3:
                self.width, self.height = int(words[1]), int(words[2])
            elif words[0] == "hotspot" and len(words) == 3:
                self.hotspot = (int(words[1]), int(words[2]))
            elif words[0] == "colors" and len(words) == 1:
                mode = "colors"
            elif words[0] == "pixels" and len(words) == 1:
                mode = "pixels"
            elif mode == "colors" and len(words) == 2 and len(words[0]) == 1:
                value = words[1].lower()
                if value in ("none", "invert"):
                    self.colors[words[0]] = value
                elif len(value) == 6 and all(c in "0123456789abcdef" for c in value):
                    self.colors[words[0]] = tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
                else:
                    self._fail(n, f"bad colour value {words[1]!r}")
            else:
                self._fail(n, f"cannot read {line!r}")
        if not (0 < self.width <= 256 and 0 < self.height <= 256):
            raise ArtError(f"{self.path}: missing or bad size")
        if len(self.rows) != self.height:
            raise ArtError(f"{self.path}: {len(self.rows)} rows, expected {self.height}")

    def pixel(self, x, y):
        return self.colors[self.rows[y][x]]


def _row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def _pack_bits(values, bits):
    """Packs small integers MSB first into bytes, padded to a 4-byte row."""
    out = bytearray(_row_bytes(len(values) * bits))
    per_byte = 8 // bits
    for i, v in enumerate(values):
        shift = 8 - bits * (i % per_byte + 1)
        out[i // per_byte] |= v << shift
    return bytes(out)


def _and_mask(art, transparent):
    rows = []
    for y in reversed(range(art.height)):  # bottom-up
        rows.append(_pack_bits([1 if transparent(art.pixel(x, y)) else 0 for x in range(art.width)], 1))
    return b"".join(rows)


def _dib_header(art, bit_count, image_size, palette_count):
    return struct.pack("<IiiHHIIiiII", 40, art.width, art.height * 2, 1, bit_count, 0,
                       image_size, 0, 0, palette_count, 0)


def icon_image_32(art):
    if any(c == "invert" for c in art.colors.values()):
        raise ArtError(f"{art.path}: icons cannot invert the screen")
    xor = bytearray()
    for y in reversed(range(art.height)):
        for x in range(art.width):
            c = art.pixel(x, y)
            xor += b"\0\0\0\0" if c == "none" else bytes((c[2], c[1], c[0], 255))
    mask = _and_mask(art, lambda c: c == "none")
    return _dib_header(art, 32, len(xor) + len(mask), 0) + bytes(xor) + mask


def icon_image_8(art):
    palette = [(0, 0, 0)]  # index 0: under transparent pixels
    index = {}
    for c in art.colors.values():
        if c != "none" and c not in index:
            index[c] = len(palette)
            palette.append(c)
    if len(palette) > 256:
        return None
    xor = b"".join(
        _pack_bits([0 if art.pixel(x, y) == "none" else index[art.pixel(x, y)] for x in range(art.width)], 8)
        for y in reversed(range(art.height)))
    mask = _and_mask(art, lambda c: c == "none")
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return _dib_header(art, 8, len(xor) + len(mask), len(palette)) + pal + xor + mask, len(palette)


def cursor_image(art):
    black, white = (0, 0, 0), (255, 255, 255)
    for ch, c in art.colors.items():
        if c not in ("none", "invert", black, white):
            raise ArtError(f"{art.path}: cursor colour {ch!r} must be 000000, ffffff, none or invert")
    xor = b"".join(
        _pack_bits([1 if art.pixel(x, y) in (white, "invert") else 0 for x in range(art.width)], 1)
        for y in reversed(range(art.height)))
    mask = _and_mask(art, lambda c: c in ("none", "invert"))
    pal = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    return _dib_header(art, 1, len(xor) + len(mask), 2) + pal + xor + mask


def write_container(path, kind, entries):
    """entries: (width, height, color_count, planes_or_hx, bits_or_hy, data)."""
    header = struct.pack("<HHH", 0, kind, len(entries))
    offset = len(header) + 16 * len(entries)
    directory = b""
    for w, h, colors, a, b, data in entries:
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, colors % 256, 0, a, b, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + directory + b"".join(e[5] for e in entries))


def make_icon(out, paths):
    entries = []
    arts = [Art(p) for p in paths]
    for art in arts:
        entries.append((art.width, art.height, 0, 1, 32, icon_image_32(art)))
    for art in arts:
        eight = icon_image_8(art)
        if eight:
            data, _ = eight
            entries.append((art.width, art.height, 0, 1, 8, data))
    write_container(out, 1, entries)


def make_cursor(out, path):
    art = Art(path)
    hx, hy = art.hotspot
    if not (0 <= hx < art.width and 0 <= hy < art.height):
        raise ArtError(f"{path}: hot spot outside the image")
    write_container(out, 2, [(art.width, art.height, 2, hx, hy, cursor_image(art))])


def main(argv):
    if len(argv) >= 4 and argv[1] == "ico":
        make_icon(argv[2], argv[3:])
    elif len(argv) == 4 and argv[1] == "cur":
        make_cursor(argv[2], argv[3])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (ArtError, OSError, ValueError) as e:
        sys.stderr.write(f"resgen: {e}\n")
        sys.exit(1)
