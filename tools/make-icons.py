#!/usr/bin/env python3
"""Draws the window's icon, a blue disc with a white upright plus, as the
16-colour images kept in icons/: nubo-16.png and nubo-32.png for the
window. For desktops and software centres that show larger icons it draws
the same design smooth: nubo.svg, and antialiased nubo-64.png, nubo-128.png
and nubo-256.png. nubo.ico, the Windows program file's, holds both 16-colour
images and the smooth design at 24, 48 and 64 pixels in full colour with
alpha and at 256 pixels as PNG. Run it again only to change the icon; the
images are kept in the source tree, and the same script makes the same bytes.

At 32 pixels the disc fills the image and the plus has arms 5 pixels thick
and 19 long; at 16 pixels they are 3 and 9. The smooth images scale the 32
and centre the plus on the disc, where the 32 pixel grid puts it half a pixel
up and to the left."""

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


def ico_image_rgba(rows):
    """A full-colour image with its alpha channel, as a 32-bit bitmap."""
    size = len(rows)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_rows = []
    for row in reversed(rows):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (size - 1 - x)
        mask_rows.append(pad4(bits.to_bytes((size + 7) // 8, "big")))
    return info + colours + b"".join(mask_rows)


def ico(images):
    """images: (size, colour count, bits per pixel, data) for each."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, colours, bits, image in images:
        # 256 is written as 0 in the directory's byte.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image),
                               offset + len(data))
        data += image
    return header + entries + data


# The smooth design, in units of the 32 pixel image.
DESIGN = 32
ARM_THICKNESS, ARM_LENGTH = 5, 19
BLUE_RGB, WHITE_RGB = PALETTE[BLUE], PALETTE[WHITE]


def smooth(size, samples=8):
    """Rows of (r, g, b, a): each pixel averages samples x samples points."""
    scale = size / DESIGN
    centre, radius = size / 2, size / 2
    half_thick, half_long = ARM_THICKNESS * scale / 2, ARM_LENGTH * scale / 2
    offsets = [(i + 0.5) / samples for i in range(samples)]

    def in_disc(x, y):
        return (x - centre) ** 2 + (y - centre) ** 2 <= radius * radius

    def in_plus(x, y):
        dx, dy = abs(x - centre), abs(y - centre)
        return (dx <= half_long and dy <= half_thick) or (dx <= half_thick and dy <= half_long)

    def nearest_outside(x, y):
        # The pixel's point nearest the centre lies outside the disc.
        nx, ny = min(max(centre, x), x + 1), min(max(centre, y), y + 1)
        return not in_disc(nx, ny)

    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            corners = [(x + cx, y + cy) for cx in (0, 1) for cy in (0, 1)]
            plus_corners = sum(in_plus(*c) for c in corners)
            if nearest_outside(x, y):
                disc = plus = 0.0
            elif all(in_disc(*c) for c in corners) and plus_corners in (0, 4):
                disc, plus = 1.0, float(plus_corners == 4)
            else:
                points = [(x + ox, y + oy) for ox in offsets for oy in offsets]
                disc = sum(in_disc(*p) for p in points) / len(points)
                plus = sum(in_disc(*p) and in_plus(*p) for p in points) / len(points)
            if disc == 0:
                row.append((0, 0, 0, 0))
                continue
            white = plus / disc
            colour = tuple(round(w * white + b * (1 - white)) for w, b in zip(WHITE_RGB, BLUE_RGB))
            row.append(colour + (round(disc * 255),))
        rows.append(row)
    return rows


def png_rgba(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    """The smooth design as text, on a 32 unit canvas."""
    c, t, l = DESIGN / 2, ARM_THICKNESS / 2, ARM_LENGTH / 2
    hexa = lambda rgb: "#%02x%02x%02x" % rgb
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{DESIGN}" height="{DESIGN}" viewBox="0 0 {DESIGN} {DESIGN}">
  <title>Nubo</title>
  <circle cx="{c:g}" cy="{c:g}" r="{c:g}" fill="{hexa(BLUE_RGB)}"/>
  <rect x="{c - l:g}" y="{c - t:g}" width="{ARM_LENGTH}" height="{ARM_THICKNESS}" fill="{hexa(WHITE_RGB)}"/>
  <rect x="{c - t:g}" y="{c - l:g}" width="{ARM_THICKNESS}" height="{ARM_LENGTH}" fill="{hexa(WHITE_RGB)}"/>
</svg>
""".encode()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "icons")
    large, small = draw(32, 5, 19), draw(16, 3, 9)
    smooth_images = {size: smooth(size) for size in (24, 48, 64, 128, 256)}
    # The program file's icon: the designed 16-colour images first, then the
    # smooth design in full colour for the scales and views that want it
    # larger or finer, the largest PNG-compressed as Windows takes it.
    group = [(32, 16, 4, ico_image(large)), (16, 16, 4, ico_image(small))]
    group += [(size, 0, 32, ico_image_rgba(smooth_images[size])) for size in (24, 48, 64)]
    group.append((256, 0, 32, png_rgba(smooth_images[256])))
    images = [("nubo-32.png", png(large)), ("nubo-16.png", png(small)), ("nubo.ico", ico(group))]
    images += [(f"nubo-{size}.png", png_rgba(smooth_images[size])) for size in (64, 128, 256)]
    images.append(("nubo.svg", svg()))
    for name, content in images:
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
