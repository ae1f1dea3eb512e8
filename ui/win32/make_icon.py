#!/usr/bin/env python3
"""Draws the program's icon, zrecfix.ico: one 32x32 image in 32-bit colour with alpha.

A dark blue rounded tile with three pale record bars and a green check mark over them. Run it
again after changing the picture; the .ico it writes is kept in the repository.
"""
import math
import struct
import sys

SIZE = 32


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage(distance, half_width):
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def tile_coverage(x, y):
    # A rounded square, 1 pixel in from the edge, corner radius 6.
    inner, radius = 1.0, 6.0
    cx = min(max(x, inner + radius), SIZE - inner - radius)
    cy = min(max(y, inner + radius), SIZE - inner - radius)
    return coverage(math.hypot(x - cx, y - cy), radius - 0.5)


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    alpha = tile_coverage(px, py)
    colour = (40, 70, 140)  # r, g, b
    for top in (8, 14, 20):
        bar = 1.0 if 6 <= px <= 20 and top <= py <= top + 3 else 0.0
        colour = blend(colour, (200, 215, 240), bar)
    tick = min(segment_distance(px, py, 14, 19, 19, 25), segment_distance(px, py, 19, 25, 28, 9))
    colour = blend(colour, (110, 220, 110), coverage(tick, 1.8))
    return colour, alpha


def icon_bytes():
    rows = []
    for y in reversed(range(SIZE)):  # bottom-up, as bitmaps are stored
        row = b""
        for x in range(SIZE):
            (r, g, b), a = pixel(x, y)
            row += struct.pack("BBBB", round(b), round(g), round(r), round(a * 255))
        rows.append(row)
    xor = b"".join(rows)
    and_mask = bytes(SIZE * SIZE // 8)  # all zero: the alpha channel decides
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask),
                         0, 0, 0, 0)
    image = header + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "zrecfix.ico", "wb") as out:
        out.write(icon_bytes())
