#!/usr/bin/python3
"""Draws STATICON.png, the program's 32 x 32 icon: a normal curve with its
central area shaded, on the main frame's teal background."""
import math
import struct
import zlib

N = 32
TEAL = (64, 128, 128, 255)
WHITE = (255, 255, 255, 255)
SHADE = (224, 224, 0, 255)
AXIS = (32, 64, 64, 255)


def curve_y(x):
    t = (x - 15.5) / 5.0
    return 26.0 - 20.0 * math.exp(-0.5 * t * t)


pixels = [[TEAL for _ in range(N)] for _ in range(N)]
for x in range(N):
    top = curve_y(x)
    for y in range(N):
        if 3 <= x <= 28 and y == 27:
            pixels[y][x] = AXIS
        elif 10 <= x <= 21 and top + 1 < y < 27:
            pixels[y][x] = SHADE
    # The curve itself, two pixels thick, joined to its neighbours.
    y0 = int(round(top))
    y1 = int(round(curve_y(x + 1))) if x + 1 < N else y0
    for y in range(min(y0, y1), max(y0, y1) + 2):
        if 0 <= y < 27:
            pixels[y][x] = WHITE

raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(raw, 9))
       + chunk(b"IEND", b""))
with open("STATICON.png", "wb") as f:
    f.write(png)
