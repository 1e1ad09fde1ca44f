#!/usr/bin/python3
"""16x16 busy indicator: eight dots on a ring, the darkest one moving round in eight frames with a
fading tail, on a transparent ground: indicator.gif.py <output>"""
import math
import sys

from PIL import Image

SIZE = 16
DOTS = 8
RING = 5.6      # radius of the ring the dot centres lie on
DOT = 1.45      # radius of a dot
SUB = 4         # subsamples per pixel side
# Darkest (the leading dot) to lightest (the end of the tail).
SHADES = [(0x2f, 0x3b, 0x45), (0x4d, 0x58, 0x62), (0x6b, 0x75, 0x7e), (0x89, 0x92, 0x9a),
          (0xa3, 0xab, 0xb2), (0xb8, 0xbf, 0xc5), (0xc9, 0xcf, 0xd4), (0xd6, 0xdb, 0xdf)]

centres = []
for i in range(DOTS):
    angle = 2 * math.pi * i / DOTS - math.pi / 2
    centres.append((SIZE / 2 + RING * math.cos(angle), SIZE / 2 + RING * math.sin(angle)))


def coverage(px, py, dot):
    cx, cy = centres[dot]
    inside = 0
    for sy in range(SUB):
        for sx in range(SUB):
            x = px + (sx + 0.5) / SUB
            y = py + (sy + 0.5) / SUB
            inside += (x - cx) ** 2 + (y - cy) ** 2 <= DOT * DOT
    return inside / (SUB * SUB)


palette = [0xff, 0xff, 0xff]
for shade in SHADES:
    palette += shade

frames = []
for frame in range(DOTS):
    image = Image.new("P", (SIZE, SIZE), 0)
    image.putpalette(palette)
    for py in range(SIZE):
        for px in range(SIZE):
            best = max(range(DOTS), key=lambda d: coverage(px, py, d))
            if coverage(px, py, best) >= 0.4:
                # The dot clockwise right behind the leader is one shade lighter, and so on.
                image.putpixel((px, py), 1 + (frame - best) % DOTS)
    frames.append(image)

frames[0].save(sys.argv[1], format="GIF", save_all=True, append_images=frames[1:], duration=100, loop=0,
               transparency=0, disposal=2, optimize=False)
