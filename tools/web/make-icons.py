#!/usr/bin/env python3
"""Draws the game's home-screen icons: a water slide curving down over deep
blue water, white on a rounded tile (and a full-bleed tile for masks).

    make-icons.py OUT_DIR   -> icon-192.png, icon-512.png, icon-maskable-512.png
"""
import math
import os
import struct
import sys
import zlib

DEEP, SHALLOW, SLIDE, RIM = (6, 36, 58), (22, 120, 170), (255, 255, 255), (79, 209, 255)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(u, v, rounded):
    """The colour at (u, v) in 0..1 (v down), None outside the tile."""
    if rounded:
        r, cu, cv = 0.2, min(max(u, 0.2), 0.8), min(max(v, 0.2), 0.8)
        if (u - cu) ** 2 + (v - cv) ** 2 > r * r:
            return None
    colour = mix(SHALLOW, DEEP, v)
    # The slide: an S curve from the top left to the bottom right, with a rim.
    centre = 0.5 + 0.28 * math.sin((v - 0.5) * math.pi * 1.6)
    half = 0.07 + 0.06 * v
    d = abs(u - centre)
    if d < half:
        colour = SLIDE
    elif d < half + 0.035:
        colour = RIM
    # Two ripples on the water near the bottom.
    for level in (0.8, 0.88):
        if abs(v - level - 0.015 * math.sin(u * 22)) < 0.012 and d > half + 0.035:
            colour = mix(colour, RIM, 0.6)
    return colour


def png(size, rounded, path):
    rows = bytearray()
    samples = 3  # each pixel averages a 3 x 3 grid, for smooth edges
    for y in range(size):
        rows.append(0)
        for x in range(size):
            acc, n = [0, 0, 0, 0], samples * samples
            for sy in range(samples):
                for sx in range(samples):
                    c = pixel((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size, rounded)
                    if c:
                        acc[0] += c[0]; acc[1] += c[1]; acc[2] += c[2]; acc[3] += 1
            a = acc[3]
            rows.extend((acc[0] // a, acc[1] // a, acc[2] // a, 255 * a // n) if a else (0, 0, 0, 0))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    png(192, True, os.path.join(out, "icon-192.png"))
    png(512, True, os.path.join(out, "icon-512.png"))
    png(512, False, os.path.join(out, "icon-maskable-512.png"))


if __name__ == "__main__":
    main()
