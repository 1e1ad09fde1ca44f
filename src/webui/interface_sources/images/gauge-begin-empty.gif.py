#!/usr/bin/python3
"""A 1x1 transparent picture of the progress gauge, which the style sheet draws by its cells'
widths: gauge-NAME.gif.py <output>"""
import sys

from PIL import Image

image = Image.new("P", (1, 1), 0)
image.putpalette([0xff, 0xff, 0xff])
image.save(sys.argv[1], format="GIF", transparency=0)
