#!/usr/bin/env python3
"""Writes the test pictures of the editor core: palette BMPs in the two formats the plug-in
resources use (8 and 4 bits per pixel), stored bottom-up with rows padded to four bytes.

    python3 tests/resources/make-test-bitmaps.py

pattern8.bmp  21 x 13, 8-bit: bands of six colours, white (the transparent key) among them
pattern4.bmp  19 x 11, 4-bit: a checker of four colours with a white cross
white4.bmp     8 x 8,  4-bit: white only
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# (red, green, blue); index 0 is white so that the keyed pictures leave holes.
PALETTE = [
    (255, 255, 255),
    (200, 40, 30),
    (30, 160, 60),
    (20, 60, 200),
    (240, 200, 20),
    (90, 30, 120),
]


def write_bmp(name, width, height, bits, palette, pixel):
    per_byte = 8 // bits
    row_bytes = (width + per_byte - 1) // per_byte
    padded = (row_bytes + 3) & ~3
    rows = []
    for y in reversed(range(height)):  # bottom-up
        row = bytearray(padded)
        for x in range(width):
            index = pixel(x, y)
            if bits == 8:
                row[x] = index
            else:
                shift = 4 if x % 2 == 0 else 0
                row[x // 2] |= index << shift
        rows.append(bytes(row))
    image = b"".join(rows)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835,
                       len(palette), 0)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(header + info + colours + image)


def bands(x, y):
    return (x // 3 + (y // 4) * 2) % len(PALETTE)


def checker(x, y):
    if x == 9 or y == 5:
        return 0
    return 1 + ((x // 2 + y // 2) % 4)


write_bmp("pattern8.bmp", 21, 13, 8, PALETTE, bands)
write_bmp("pattern4.bmp", 19, 11, 4, PALETTE, checker)
write_bmp("white4.bmp", 8, 8, 4, PALETTE[:2], lambda x, y: 0)
