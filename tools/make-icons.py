#!/usr/bin/env python3
"""Draws the window's icon, a blue disc with a white upright plus, as the
16-colour images kept in window/icons: nubo-16.png and nubo-32.png for the
window, nubo.ico with both for the Windows program file, and nubo-64.png and
nubo-128.png for desktops that show larger icons. Run it again only to change
the icon; the images are kept in the source tree.

At 32 pixels the disc fills the image and the plus has arms 5 pixels thick
and 19 long; at 16 pixels they are 3 and 9; the larger images scale the 32."""

import os
import struct
import sys
import zlib

# The standard 16-colour palette; black (0) stands for transparent.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
CLEAR, BLUE, WHITE = 0, 12, 15


def draw(size, thickness, length):
    """Rows of palette indices."""
    radius = size / 2
    bar_from = (size - length) // 2
    thick_from = (size - thickness) // 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = x + 0.5 - radius, y + 0.5 - radius
            if dx * dx + dy * dy > radius * radius:
                row.append(CLEAR)
            elif (thick_from <= y < thick_from + thickness and bar_from <= x < bar_from + length) or (
                thick_from <= x < thick_from + thickness and bar_from <= y < bar_from + length
            ):
                row.append(WHITE)
            else:
                row.append(BLUE)
        rows.append(row)
    return rows


def nibbles(row):
    row = row + [0] * (len(row) % 2)
    return bytes((row[i] << 4) | row[i + 1] for i in range(0, len(row), 2))


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)  # 4-bit indexed
    plte = b"".join(bytes(c) for c in PALETTE)
    trns = bytes([0] + [255] * (len(PALETTE) - 1))
    raw = b"".join(b"\0" + nibbles(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) + chunk(b"tRNS", trns)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def ico_image(rows):
    size = len(rows)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    colours = b"".join(pad4(nibbles(row)) for row in reversed(rows))
    mask_rows = []
    for row in reversed(rows):
        bits = 0
        for x, index in enumerate(row):
            if index == CLEAR:
                bits |= 1 << (size - 1 - x)
        mask_rows.append(pad4(bits.to_bytes(size // 8, "big")))
    return info + palette + colours + b"".join(mask_rows)


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for rows in images:
        image = ico_image(rows)
        size = len(rows)
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset + len(data))
        data += image
    return header + entries + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "window", "icons")
    large, small = draw(32, 5, 19), draw(16, 3, 9)
    images = [("nubo-32.png", png(large)), ("nubo-16.png", png(small)), ("nubo.ico", ico([large, small]))]
    images += [("nubo-64.png", png(draw(64, 10, 38))), ("nubo-128.png", png(draw(128, 20, 76)))]
    for name, content in images:
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
