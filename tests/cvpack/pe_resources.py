#!/usr/bin/env python3
"""Reads a Windows program's headers and resources independently of cvpack, and checks them.

  pe_resources.py runtime FILE VERSION
      the runtime's own resources: an application manifest (DPI aware, the supported
      Windows versions, common controls 6) and a version resource whose numbers and texts
      are VERSION (the project version)
  pe_resources.py program FILE ICON VERSION PRODUCT DESCRIPTION COMPANY COPYRIGHT NAME
      a program cvpack built with --icon ICON --version VERSION ...: a well-formed image
      (sections inside the file and the image size, the resource directory inside a
      section, a right checksum), the first icon group holding exactly ICON's images, and a
      version resource with those texts (NAME is OriginalFilename)
  pe_resources.py installer FILE VERSION
      an installer (or uninstaller) of the packages: a well-formed image with a right,
      non-zero checksum, a version resource of its own (VERSION, ProductName Corvane), and
      a manifest that asks for no administrator rights
  pe_resources.py dump FILE
      the resources, one a line
  pe_resources.py icon FILE SIZE...
      writes an icon file with a 32-bit image of each size, each filled with its own colour

Exit status 0 when every check holds; the failed checks on stderr otherwise.
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SUPPORTED_OS = ["8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"]

problems = []


def check(holds, what):
    if not holds:
        problems.append(what)
    return holds


class Image:
    def __init__(self, data):
        self.data = data
        self.pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[self.pe:self.pe + 4] == b"PE\0\0", "no PE signature"
        self.sections_count, = struct.unpack_from("<H", data, self.pe + 6)
        opt_size, = struct.unpack_from("<H", data, self.pe + 20)
        self.opt = self.pe + 24
        magic, = struct.unpack_from("<H", data, self.opt)
        self.plus = magic == 0x20B
        dirs = self.opt + (112 if self.plus else 96)
        self.directories = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(16)]
        (self.section_alignment, self.file_alignment) = struct.unpack_from("<II", data, self.opt + 32)
        self.size_of_image, self.size_of_headers, self.checksum = struct.unpack_from(
            "<III", data, self.opt + 56)
        self.checksum_at = self.opt + 64
        self.sections = []
        table = self.opt + opt_size
        for i in range(self.sections_count):
            name, vsize, va, rsize, roff = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode(), vsize, va, rsize, roff))

    def offset(self, rva, n=0):
        for _, vsize, va, rsize, roff in self.sections:
            if va <= rva < va + max(vsize, rsize):
                assert rva - va + n <= rsize, "data beyond its section's bytes"
                return roff + rva - va
        raise AssertionError(f"address {rva:#x} in no section")

    def computed_checksum(self):
        data = self.data + (b"\0" if len(self.data) % 2 else b"")
        total = 0
        for i in range(0, len(data), 2):
            if i in (self.checksum_at, self.checksum_at + 2):
                continue
            total += data[i] | data[i + 1] << 8
            total = (total & 0xFFFF) + (total >> 16)
        total = (total & 0xFFFF) + (total >> 16)
        return (total + len(self.data)) & 0xFFFFFFFF

    def resources(self):
        """[(type, name, language, bytes)] with type and name numbers or texts."""
        rva, size = self.directories[2]
        if not rva:
            return []
        root = self.offset(rva, size)
        out = []

        def key(field):
            if field & 0x80000000:
                at = root + (field & 0x7FFFFFFF)
                n, = struct.unpack_from("<H", self.data, at)
                return self.data[at + 2:at + 2 + 2 * n].decode("utf-16-le")
            return field

        def walk(at, level, path):
            named, ids = struct.unpack_from("<HH", self.data, root + at + 12)
            previous = None
            for i in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, root + at + 16 + 8 * i)
                k = key(name)
                sort_key = (0, k) if isinstance(k, str) else (1, k)
                check(previous is None or previous < sort_key, f"entries out of order at {path}")
                previous = sort_key
                if level < 2:
                    check(target & 0x80000000, "data where a directory belongs")
                    walk(target & 0x7FFFFFFF, level + 1, path + [k])
                else:
                    data_rva, data_size = struct.unpack_from("<II", self.data, root + target)
                    start = self.offset(data_rva, data_size)
                    out.append((path[0], path[1], k, self.data[start:start + data_size]))
        walk(0, 0, [])
        return out


def version_info(block):
    """VS_VERSIONINFO: the fixed numbers (four) and the texts of the first string table."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = block.index(b"\0\0", at + 6)
        while (end - at - 6) % 2:
            end = block.index(b"\0\0", end + 1)
        key = block[at + 6:end].decode("utf-16-le")
        value_at = (end + 2 + 3) & ~3
        value_bytes = value_length * (2 if kind == 1 else 1)
        children_at = (value_at + value_bytes + 3) & ~3
        return key, length, kind, block[value_at:value_at + value_bytes], children_at

    key, length, _, fixed, child = node(0)
    check(key == "VS_VERSION_INFO", f"version resource key {key!r}")
    sig, _, ms, ls = struct.unpack_from("<IIII", fixed, 0)
    check(sig == 0xFEEF04BD, "version resource without its signature")
    numbers = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    texts = {}
    while child < length:
        k, child_length, _, _, grand = node(child)
        if k == "StringFileInfo":
            _, table_length, _, _, entry = node(grand)
            while entry < grand + table_length:
                name, entry_length, _, value, _ = node(entry)
                texts[name] = value.decode("utf-16-le").rstrip("\0")
                entry = (entry + entry_length + 3) & ~3
        child = (child + child_length + 3) & ~3
    return numbers, texts


def well_formed(image, size):
    check(image.size_of_image % image.section_alignment == 0, "SizeOfImage not aligned")
    last = max(va + max(vsize, rsize) for _, vsize, va, rsize, _ in image.sections)
    check(image.size_of_image >= last, f"SizeOfImage {image.size_of_image:#x} below {last:#x}")
    for name, vsize, va, rsize, roff in image.sections:
        check(roff + rsize <= size, f"section {name} beyond the file")
        check(va % image.section_alignment == 0, f"section {name} not aligned")
    table_end = image.opt + (240 if image.plus else 224) + 40 * image.sections_count
    check(table_end <= image.size_of_headers, "section table beyond the headers")
    if image.checksum:
        check(image.checksum == image.computed_checksum(), "wrong checksum")


def icon_images(path):
    data = open(path, "rb").read()
    _, _, count = struct.unpack_from("<HHH", data, 0)
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append(((w, h, colours, planes, bits, size), data[offset:offset + size]))
    return images


def write_icon(path, sizes):
    images = []
    for n, size in enumerate(sizes):
        colour = bytes([40 * n % 256, 200, 255 - 30 * n % 256, 255])
        info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
        images.append(info + colour * size * size + bytes((size + 31) // 32 * 4) * size)
    entries, offset = b"", 6 + 16 * len(sizes)
    for size, body in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(sizes)) + entries + b"".join(images))


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "icon":
        write_icon(path, [int(s) for s in sys.argv[3:]])
        return 0
    data = open(path, "rb").read()
    image = Image(data)
    resources = image.resources()
    if command == "dump":
        for kind, name, language, body in resources:
            print(kind, name, language, len(body))
        return 0
    versions = [r for r in resources if r[0] == RT_VERSION]
    check(len(versions) == 1, f"{len(versions)} version resources")
    numbers, texts = version_info(versions[0][3]) if versions else ([], {})
    if command == "runtime":
        version = sys.argv[3]
        parts = [int(p) for p in version.split(".")] + [0] * 4
        check(numbers == parts[:4], f"version numbers {numbers}, expected {parts[:4]}")
        check(texts.get("FileVersion") == version, f"FileVersion {texts.get('FileVersion')!r}")
        check(texts.get("ProductVersion") == version, f"ProductVersion {texts.get('ProductVersion')!r}")
        manifests = [r for r in resources if r[0] == RT_MANIFEST and r[1] == 1]
        if check(len(manifests) == 1, "no application manifest (RT_MANIFEST 1)"):
            text = manifests[0][3].decode("utf-8")
            for wanted in ['<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>',
                           '>system</dpiAwareness>', 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                           f'version="{".".join(map(str, parts[:4]))}"'] + SUPPORTED_OS:
                check(wanted in text, f"the manifest lacks {wanted}")
    elif command == "installer":
        version = sys.argv[3]
        parts = [int(p) for p in version.split(".")] + [0] * 4
        well_formed(image, len(data))
        check(image.checksum != 0, "no checksum")
        check(numbers == parts[:4], f"version numbers {numbers}, expected {parts[:4]}")
        for k, v in {"ProductName": "Corvane", "FileVersion": version,
                     "ProductVersion": version}.items():
            check(texts.get(k) == v, f"{k} is {texts.get(k)!r}, expected {v!r}")
        for k in ("FileDescription", "CompanyName", "LegalCopyright"):
            check(texts.get(k), f"no {k}")
        manifests = [r for r in resources if r[0] == RT_MANIFEST and r[1] == 1]
        if check(len(manifests) == 1, "no application manifest (RT_MANIFEST 1)"):
            text = manifests[0][3].decode("utf-8")
            check('level="asInvoker"' in text, "the manifest asks for more than the user's rights")
    elif command == "program":
        ico, version, product, description, company, copyright_, name = sys.argv[3:10]
        well_formed(image, len(data))
        groups = [r for r in resources if r[0] == RT_GROUP_ICON]
        if check(groups, "no icon group"):
            group = groups[0][3]
            _, kind, count = struct.unpack_from("<HHH", group, 0)
            wanted = icon_images(ico)
            check(count == len(wanted), f"the icon group holds {count} images, the icon {len(wanted)}")
            icons = {r[1]: r[3] for r in resources if r[0] == RT_ICON}
            for i, (entry, body) in enumerate(wanted):
                w, h, colours, _, planes, bits, size, number = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
                check((w, h, colours, planes, bits, size) == entry, f"icon entry {i} is {w}x{h}")
                check(icons.get(number) == body, f"icon image {number} differs from the icon file's")
        parts = [int(p) for p in version.split(".")] + [0] * 4
        check(numbers == parts[:4], f"version numbers {numbers}, expected {parts[:4]}")
        expected = {"FileVersion": version, "ProductVersion": version, "ProductName": product,
                    "FileDescription": description, "CompanyName": company,
                    "LegalCopyright": copyright_, "OriginalFilename": name}
        for k, v in expected.items():
            check(texts.get(k) == v, f"{k} is {texts.get(k)!r}, expected {v!r}")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for p in problems:
        print(f"{path}: {p}", file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
