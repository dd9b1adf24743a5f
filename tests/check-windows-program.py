#!/usr/bin/env python3
"""Reads the built Windows program file back as Windows would.

Usage: check-windows-program.py icon|version NUBO.EXE
  icon     the icon group: the design's 32 and 16 pixel 16-colour images,
           and the design smooth in full colour with alpha at 24, 48 and 64
           pixels and PNG-compressed at 256
  version  the header names Windows 10 as the system it needs, for the
           Windows 10 functions it imports
  session  the header marks it Terminal Server aware
Exit status 77, after SKIP, where python3-pefile is missing."""

import struct
import sys

try:
    import pefile
except ImportError:
    print("SKIP: python3-pefile is not installed")
    sys.exit(77)

failures = []
passes = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    (passes if ok else failures).append(what)
    return ok


def resources(pe, kind):
    """{id: bytes} of one resource type, the first language of each."""
    found = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            language = named.directory.entries[0]
            found[named.id] = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
    return found


def image_kind(data):
    """(width, height, bits per pixel, alphas) of an icon image."""
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
        return width, height, depth * 4 if colour == 6 else depth, "png"
    size, width, height, planes, bits = struct.unpack("<IiiHH", data[:16])
    alphas = set()
    if bits == 32:
        pixels = data[size:size + width * width * 4]
        alphas = set(pixels[3::4])
    return width, height // 2, bits, alphas


def icon(pe):
    groups = resources(pe, pefile.RESOURCE_TYPE["RT_GROUP_ICON"])
    images = resources(pe, pefile.RESOURCE_TYPE["RT_ICON"])
    check(1 in groups, "an icon group with id 1")
    if 1 not in groups:
        return
    group = groups[1]
    count = struct.unpack("<HHH", group[:6])[2]
    entries = {}
    for i in range(count):
        width, height, colours, _, planes, bits, length, ident = struct.unpack("<BBBBHHIH", group[6 + 14 * i:20 + 14 * i])
        entries[width or 256] = (height or 256, colours, bits, ident)
    wanted = {32: (32, 16, 4), 16: (16, 16, 4), 24: (24, 0, 32), 48: (48, 0, 32), 64: (64, 0, 32), 256: (256, 0, 32)}
    check(sorted(entries) == sorted(wanted), f"the group's sizes: {sorted(entries)}")
    for size, (height, colours, bits) in wanted.items():
        if size not in entries:
            continue
        got_height, got_colours, got_bits, ident = entries[size]
        check((got_height, got_colours, got_bits) == (height, colours, bits),
              f"{size} pixels: {got_colours or 'full'} colours at {got_bits} bits in the group")
        data = images.get(ident)
        if not check(data is not None, f"{size} pixels: the image the group names"):
            continue
        width, image_height, image_bits, alphas = image_kind(data)
        check((width, image_height, image_bits) == (size, size, bits),
              f"{size} pixels: the image is {width} by {image_height} at {image_bits} bits")
        if size == 256:
            check(alphas == "png", "256 pixels: PNG-compressed")
        elif bits == 32:
            # Transparent corners, an opaque middle and antialiased edges.
            check(0 in alphas and 255 in alphas and any(0 < a < 255 for a in alphas),
                  f"{size} pixels: an alpha channel with soft edges")


def version(pe):
    header = pe.OPTIONAL_HEADER
    check((header.MajorSubsystemVersion, header.MinorSubsystemVersion) == (10, 0),
          f"subsystem version {header.MajorSubsystemVersion}.{header.MinorSubsystemVersion}, wanted 10.0")
    check((header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion) == (10, 0),
          f"operating system version {header.MajorOperatingSystemVersion}.{header.MinorOperatingSystemVersion}, "
          "wanted 10.0")
    imported = {(entry.dll.decode().lower(), imp.name.decode())
                for entry in pe.DIRECTORY_ENTRY_IMPORT for imp in entry.imports if imp.name}
    for name in ("GetDpiForWindow", "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi"):
        check(("user32.dll", name) in imported, f"imports user32's {name}, which Windows 10 brought")


def session(pe):
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    aware = pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE"]
    check(flags & aware == aware, f"DllCharacteristics 0x{flags:04x} has TERMINAL_SERVER_AWARE (0x{aware:04x})")


GROUPS = {"icon": icon, "version": version, "session": session}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in GROUPS:
        print(__doc__)
        return 2
    pe = pefile.PE(sys.argv[2])
    GROUPS[sys.argv[1]](pe)
    print(f"{len(passes)} passed, {len(failures)} failed")
    return 1 if failures or not passes else 0


if __name__ == "__main__":
    sys.exit(main())
