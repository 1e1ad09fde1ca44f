#!/usr/bin/python3
"""The default product icon, 32x32 RGBA: a light-blue rounded panel with a darker blue top band, a
white ring and a short white bar below it. icon_default_product.png.py <output>

The web server answers with it byte for byte, and its length is part of what it answers: a comment
chunk fills the file to exactly that length. The disabled icon's generator draws with this one."""
import struct
import sys
import zlib

from PIL import Image, ImageDraw

SCALE = 8  # drawn large and scaled down, for smooth edges
SIZE = 32
WHITE = (255, 255, 255, 255)


def panel(draw, fill, band):
    s = SCALE
    draw.rounded_rectangle((1 * s, 1 * s, 31 * s - 1, 31 * s - 1), radius=6 * s, fill=fill)
    # The band takes the panel's upper corners and ends in a straight line.
    draw.rounded_rectangle((1 * s, 1 * s, 31 * s - 1, 12 * s - 1), radius=6 * s, fill=band)
    draw.rectangle((1 * s, 7 * s, 31 * s - 1, 12 * s - 1), fill=band)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, image, size):
    pixels = image.tobytes()
    rows = b"".join(b"\0" + pixels[y * SIZE * 4:(y + 1) * SIZE * 4] for y in range(SIZE))
    head = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    body = chunk(b"IDAT", zlib.compress(rows, 9))
    end = chunk(b"IEND", b"")
    keyword = b"Comment\0"
    note = b"Setwright default product icon"
    pad = size - len(head) - len(body) - len(end) - 12 - len(keyword)
    if pad < len(note):
        sys.exit("the drawing does not fit into %d bytes" % size)
    data = head + chunk(b"tEXt", keyword + note + b" " * (pad - len(note))) + body + end
    with open(path, "wb") as out:
        out.write(data)


def canvas():
    image = Image.new("RGBA", (SIZE * SCALE, SIZE * SCALE), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def finish(image):
    return image.resize((SIZE, SIZE), Image.LANCZOS)


def draw_enabled():
    s = SCALE
    image, d = canvas()
    panel(d, (0x9c, 0xd0, 0xf2, 255), (0x2a, 0x7c, 0xc4, 255))
    d.ellipse((10 * s, 13 * s, 22 * s, 25 * s), outline=WHITE, width=2 * s)
    d.rectangle((12 * s, 27 * s, 20 * s, 29 * s - 1), fill=WHITE)
    return finish(image)


if __name__ == "__main__":
    write_png(sys.argv[1], draw_enabled(), 1533)
