#!/usr/bin/env python3
"""Checks that the icon images kept in icons draw one design: a blue
disc filling the image with a white upright plus. The 16 and 32 pixel images
are the designed 16-colour ones; the 64, 128 and 256 pixel images are smooth
(antialiased) and scale the 32 pixel design; nubo.svg draws the same shapes.

Usage: check-icons.py <icons dir>
       check-icons.py --render <rsvg-convert> <icons dir>
The second form renders nubo.svg at 256 pixels and compares it with
nubo-256.png, pixel by pixel."""

import math
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

BLUE, WHITE = (0, 0, 255), (255, 255, 255)
failures = []


def fail(message):
    failures.append(message)
    print("check-icons: " + message, file=sys.stderr)


def read_png(path):
    """Rows of (r, g, b, a) tuples; palette and 8-bit RGBA images only."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    at, chunks, idat = 8, {}, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if interlace or (colour, depth) not in ((3, 1), (3, 2), (3, 4), (3, 8), (6, 8)):
        raise ValueError(f"{path}: colour type {colour} at {depth} bits is not read here")
    bits = depth * (4 if colour == 6 else 1)
    stride, step = (width * bits + 7) // 8, max(1, bits // 8)
    raw, rows, previous = zlib.decompress(idat), [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - step] if i >= step else 0
            b, c = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if colour == 6:
            rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        else:
            palette = chunks[b"PLTE"]
            alpha = chunks.get(b"tRNS", b"")
            row = []
            for x in range(width):
                index = (line[x * depth // 8] >> (8 - depth - (x * depth) % 8)) & ((1 << depth) - 1)
                rgb = tuple(palette[index * 3:index * 3 + 3])
                row.append(rgb + (alpha[index] if index < len(alpha) else 255,))
            rows.append(row)
    return {"rows": rows, "colour": colour, "depth": depth}


def plus_shape(rows):
    """The plus as measured: the longest white run in any row and in any
    column, how many rows and columns hold a run of at least 90% of it (the
    arms' thickness), and the centre of the longest run."""
    size = len(rows)
    white = [[p[3] > 127 and min(p[:3]) > 127 for p in row] for row in rows]

    def runs(lines):
        best, where = 0, 0.0
        lengths = []
        for line in lines:
            longest, start, begin = 0, 0, None
            for i, on in enumerate(line + [False]):
                if on and begin is None:
                    begin = i
                elif not on and begin is not None:
                    if i - begin > longest:
                        longest, start = i - begin, begin
                    begin = None
            lengths.append(longest)
            if longest > best:
                best, where = longest, start + longest / 2
        return best, sum(1 for n in lengths if n >= 0.9 * best), where

    across = runs(white)
    down = runs([[white[y][x] for y in range(size)] for x in range(size)])
    return {"length": (across[0], down[0]), "thickness": (across[1], down[1]), "centre": (across[2], down[2])}


def check_png(name, image, size, smooth, design):
    rows = image["rows"]
    if len(rows) != size or any(len(r) != size for r in rows):
        fail(f"{name} is not {size} by {size}")
        return
    if smooth != (image["colour"] == 6):
        fail(f"{name} is {'not ' if smooth else ''}RGBA")
    middle = size // 2
    if rows[middle][0][3] == 0 or rows[middle][size - 1][3] == 0 or rows[0][middle][3] == 0:
        fail(f"{name}: the disc does not reach the image's edges")
    if any(rows[y][x][3] != 0 for y in (0, size - 1) for x in (0, size - 1)):
        fail(f"{name}: the corners are not transparent")
    if rows[middle][middle][:3] != WHITE or rows[middle][middle][3] != 255:
        fail(f"{name}: the centre is {rows[middle][middle]}, not opaque white")
    disc = rows[middle][size // 10]
    if disc != BLUE + (255,):
        fail(f"{name}: the disc is {disc}, not opaque blue {BLUE}")
    partial = sum(1 for row in rows for p in row if 0 < p[3] < 255)
    if smooth:
        # An antialiased rim has partly covered pixels all the way round, and
        # its coverage adds up to the disc's area.
        if partial < 2 * size:
            fail(f"{name}: only {partial} partly transparent pixels; the edge is not antialiased")
        area = sum(p[3] for row in rows for p in row) / 255
        if abs(area - math.pi * size * size / 4) > 0.005 * size * size:
            fail(f"{name}: the disc covers {area:.0f} pixels, not {math.pi * size * size / 4:.0f}")
    elif partial:
        fail(f"{name}: has partly transparent pixels, unlike the designed image")
    shape = plus_shape(rows)
    if design:
        # The smooth images scale the 32 pixel design, to within half of one
        # of its pixels, and centre the plus.
        scale = size / 32
        for what in ("length", "thickness"):
            for measured, designed in zip(shape[what], design[what]):
                if abs(measured - designed * scale) > scale / 2 + 1:
                    fail(f"{name}: the plus's arm {what} is {measured}, "
                         f"not {designed * scale:g} as the 32 pixel image scaled")
        for centre in shape["centre"]:
            if abs(centre - size / 2) > 1:
                fail(f"{name}: the plus is centred at {centre}, not {size / 2}")
    return shape


def check_svg(path, design):
    root = ET.parse(path).getroot()
    ns = "{http://www.w3.org/2000/svg}"
    if root.tag != ns + "svg":
        fail(f"{path}: the root is {root.tag}, not an SVG image")
        return
    box = [float(v) for v in root.get("viewBox", "").replace(",", " ").split()]
    if len(box) != 4 or box[2] != box[3] or box[:2] != [0, 0]:
        fail(f"{path}: the view box {box} is not a square at the origin")
        return
    side = box[2]
    circles = root.findall(ns + "circle")
    rects = [r for r in root.findall(ns + "rect")]
    if len(circles) != 1:
        fail(f"{path}: {len(circles)} circles, not one disc")
    else:
        c = circles[0]
        if [float(c.get(k)) for k in ("cx", "cy", "r")] != [side / 2] * 3:
            fail(f"{path}: the disc does not fill the image")
        if c.get("fill", "").lower() != "#0000ff":
            fail(f"{path}: the disc is {c.get('fill')}, not blue")
    arms = sorted((float(r.get("width")), float(r.get("height")), float(r.get("x")), float(r.get("y")))
                  for r in rects if r.get("fill", "").lower() in ("#fff", "#ffffff", "white"))
    if len(arms) != 2:
        fail(f"{path}: {len(arms)} white bars, not the plus's two")
        return
    length, thickness = design["length"][0] * side / 32, design["thickness"][0] * side / 32
    wanted = [(thickness, length, (side - thickness) / 2, (side - length) / 2),
              (length, thickness, (side - length) / 2, (side - thickness) / 2)]
    for arm, want in zip(arms, wanted):
        if any(abs(a - w) > 1e-6 for a, w in zip(arm, want)):
            fail(f"{path}: a bar is {arm} (width, height, x, y), not {want} as the 32 pixel design")


def render(rsvg, icons):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "svg.png")
        subprocess.run([rsvg, "-w", "256", "-h", "256", "-o", out, os.path.join(icons, "nubo.svg")], check=True)
        drawn = read_png(out)["rows"]
    kept = read_png(os.path.join(icons, "nubo-256.png"))["rows"]
    # Compared premultiplied, as they would show on any background.
    worst, total = 0, 0
    for row_a, row_b in zip(drawn, kept):
        for a, b in zip(row_a, row_b):
            for ca, cb in zip(a[:3], b[:3]):
                d = abs(ca * a[3] - cb * b[3]) / 255
                worst, total = max(worst, d), total + d
            d = abs(a[3] - b[3])
            worst, total = max(worst, d), total + d
    mean = total / (256 * 256 * 4)
    print(f"check-icons: nubo.svg at 256 pixels against nubo-256.png: largest difference {worst:.0f}, mean {mean:.3f}")
    # Antialiasing differs a little at the rim; a plus or disc off by one
    # pixel differs by the full range along a whole edge.
    if worst > 64 or mean > 0.25:
        fail("nubo.svg and nubo-256.png draw different images")


def main():
    args = sys.argv[1:]
    if args[:1] == ["--render"]:
        render(args[1], args[2])
    else:
        icons = args[0]
        design = check_png("nubo-32.png", read_png(os.path.join(icons, "nubo-32.png")), 32, False, None)
        small = check_png("nubo-16.png", read_png(os.path.join(icons, "nubo-16.png")), 16, False, None)
        # The designed arms: 5 by 19 pixels at 32, 3 by 9 at 16.
        for name, shape, length, thickness in (("nubo-32.png", design, 19, 5), ("nubo-16.png", small, 9, 3)):
            if shape and (shape["length"] != (length, length) or shape["thickness"] != (thickness, thickness)):
                fail(f"{name}: the plus is {shape}, not arms {thickness} thick and {length} long")
        if design:
            for size in (64, 128, 256):
                name = f"nubo-{size}.png"
                check_png(name, read_png(os.path.join(icons, name)), size, True, design)
            check_svg(os.path.join(icons, "nubo.svg"), design)
    if failures:
        sys.exit(1)
    print("check-icons: every image draws the design")


if __name__ == "__main__":
    main()
