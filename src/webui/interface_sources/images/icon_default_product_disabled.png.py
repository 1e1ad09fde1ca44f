#!/usr/bin/python3
"""The disabled default product icon, 32x32 RGBA: a light-grey rounded panel with a pale-blue top
band and two pink vertical bars. icon_default_product_disabled.png.py <output>"""
import importlib.util
import os
import sys

spec = importlib.util.spec_from_file_location(
    "icon_default_product", os.path.join(os.path.dirname(os.path.abspath(__file__)), "icon_default_product.png.py"))
icon = importlib.util.module_from_spec(spec)
spec.loader.exec_module(icon)

PINK = (0xf0, 0xa3, 0xb6, 255)

s = icon.SCALE
image, d = icon.canvas()
icon.panel(d, (0xd6, 0xda, 0xde, 255), (0xb8, 0xd4, 0xea, 255))
d.rectangle((11 * s, 14 * s, 14 * s - 1, 28 * s - 1), fill=PINK)
d.rectangle((18 * s, 14 * s, 21 * s - 1, 28 * s - 1), fill=PINK)
icon.write_png(sys.argv[1], icon.finish(image), 1555)
