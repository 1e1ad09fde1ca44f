#!/usr/bin/python3
"""8x6 drop-down arrow, a downward triangle on a transparent ground: dropdown-arrow.gif.py <output>"""
import sys

from PIL import Image

COLOUR = (0x5f, 0x6b, 0x75)

image = Image.new("P", (8, 6), 0)
image.putpalette([0xff, 0xff, 0xff, *COLOUR])
for row in range(4):
    for x in range(row, 8 - row):
        image.putpixel((x, row + 1), 1)
image.save(sys.argv[1], format="GIF", transparency=0)
