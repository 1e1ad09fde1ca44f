#!/usr/bin/python3
"""9x9 minus box of an expanded tree node, drawn pixel by pixel: collapse.gif.py <output>"""
import sys

from PIL import Image

BOX = (0x8c, 0x97, 0xa1)
FILL = (0xff, 0xff, 0xff)
MARK = (0x2f, 0x3b, 0x45)

image = Image.new("RGB", (9, 9), FILL)
for i in range(9):
    for edge in (0, 8):
        image.putpixel((i, edge), BOX)
        image.putpixel((edge, i), BOX)
for x in range(2, 7):
    image.putpixel((x, 4), MARK)
image.convert("P", palette=Image.Palette.ADAPTIVE, colors=4).save(sys.argv[1], format="GIF")
