"""Reading and writing script containers for the end-to-end tests.

Layout at the end of a script executable (numbers unsigned 32-bit little-endian):
carrier | 96-byte header | blocks (16-byte header: type, length, 0, 0; then the data)
| 16-byte end header (type 0, length = the container's total size).

Blocks are scrambled by an XOR with a key sequence that does not depend on the data
and starts again for every block, the first byte being left as it is.  The tests do
not know the key: they learn it from a container that cvpack wrote for a known text
(known_keystream) and use it to write blocks that cvpack would never write, such as
a last line without its NUL.
"""

import struct

HEADER_SIZE = 96
BLOCK_HEADER_SIZE = 16
FALLBACK_START = 8192
BLOCK_SCRIPT = 1
BLOCK_END = 0


class ContainerError(Exception):
    pass


def parse(data):
    """Splits a script executable into (carrier, raw 96-byte header, blocks), where
    blocks is a list of (type, raw data) in file order."""
    if len(data) < HEADER_SIZE + 2 * BLOCK_HEADER_SIZE:
        raise ContainerError("file too short for a container")
    (length,) = struct.unpack_from("<I", data, len(data) - 12)
    start = len(data) - length if length else FALLBACK_START
    if not 0 <= start <= len(data) - HEADER_SIZE:
        raise ContainerError(f"container start {start} is outside the file")
    header = data[start:start + HEADER_SIZE]
    blocks = []
    pos = start + HEADER_SIZE
    while pos + BLOCK_HEADER_SIZE <= len(data):
        kind, size, _, _ = struct.unpack_from("<IIII", data, pos)
        pos += BLOCK_HEADER_SIZE
        if kind == BLOCK_END:
            break
        if kind == BLOCK_SCRIPT:
            blocks.append((kind, data[pos:pos + size]))
            pos += size
        else:
            blocks.append((kind, b""))
    return data[:start], header, blocks


def known_keystream(raw, plain):
    """The key sequence from a block whose plain text is known."""
    if len(raw) != len(plain):
        raise ContainerError(f"block holds {len(raw)} bytes, the known text {len(plain)}")
    if raw[:1] != plain[:1]:
        raise ContainerError("the first byte of a block is expected to be left as it is")
    return bytes([0]) + bytes(r ^ p for r, p in zip(raw[1:], plain[1:]))


def extend_keystream(keystream, n):
    """The key sequence continued to n bytes. Each key byte follows from the one before
    by a fixed rule, so from the first key byte that comes again the sequence repeats."""
    keys = bytearray(keystream)
    seen = {}
    for i in range(1, len(keys)):
        if keys[i] in seen:
            period = i - seen[keys[i]]
            while len(keys) < n:
                keys.append(keys[len(keys) - period])
            return bytes(keys)
        seen[keys[i]] = i
    if len(keys) < n:
        raise ContainerError(f"block of {n} bytes is longer than the learnt key"
                             f" ({len(keys)} bytes), which does not repeat yet")
    return bytes(keys)


def scramble(plain, keystream):
    """Scrambles (or descrambles) a block with a learnt key sequence."""
    keystream = extend_keystream(keystream, len(plain))
    return bytes(p ^ k for p, k in zip(plain, keystream))


def _body(header, blocks, keystream):
    body = bytearray(header)
    for plain in blocks:
        body += struct.pack("<IIII", BLOCK_SCRIPT, len(plain), 0, 0)
        body += scramble(plain, keystream)
    return body


def build(carrier, header, blocks, keystream, at_fallback=False):
    """A script executable: carrier, header and script blocks of the given plain data.
    With at_fallback the carrier is padded to 8192 bytes and the end header's length
    is 0, so that a reader has to find the container at its fallback offset."""
    body = _body(header, blocks, keystream)
    total = len(body) + BLOCK_HEADER_SIZE
    if at_fallback:
        if len(carrier) > FALLBACK_START:
            raise ContainerError(f"carrier of {len(carrier)} bytes is longer than 8192")
        carrier = carrier + bytes(FALLBACK_START - len(carrier))
        total = 0
    body += struct.pack("<IIII", BLOCK_END, total, 0, 0)
    return bytes(carrier) + bytes(body)


def build_without_end(carrier, header, blocks, keystream):
    """A script executable whose block chain runs to the end of the file without an end
    header. A reader still takes the container's length from 12 bytes before the end:
    the last block gets a final REM line whose scrambled bytes there hold that length
    (padded until none of those bytes is a NUL, which would split the line)."""
    for pad in range(64):
        last = blocks[-1] + b"REM " + b"-" * pad + b"length:" + bytes(4) + b"........"
        total = len(_body(header, blocks[:-1] + [last], keystream))
        at = len(last) - 12
        field = bytes(w ^ k for w, k in zip(struct.pack("<I", total), keystream[at:at + 4]))
        if 0 not in field:
            last = last[:at] + field + last[at + 4:]
            return bytes(carrier) + bytes(_body(header, blocks[:-1] + [last], keystream))
    raise ContainerError("no padding gives a length field without NUL bytes")
