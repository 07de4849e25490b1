#!/usr/bin/env python3
"""Writes the test pictures: palette8.bmp (8-bit palette), palette4.bmp (4-bit palette) and
white4.bmp (all white, for keyed drawing). Uncompressed, bottom-up, as Windows' resource
compiler takes them. Run it from any folder; it writes next to itself.

palette8.bmp, 40 x 30: a white frame 4 pixels wide; inside, pixel (x, y) has palette index
(x + 3 * y) % 255 + 1. Palette entry 0 is white; entry i > 0 is (i, 255 - i, 7 * i % 256).

palette4.bmp, 23 x 20 (an odd width, so rows end in half a byte and padding): a white frame 2
pixels wide; inside, pixel (x, y) has index (x // 3 + y // 3) % 15 + 1 of the 16 colours below.

fader-handle.bmp, 20 x 10: red, with a white first column (left out when drawn keyed).
fader-track.bmp, 160 x 16: green in the first 10 columns, then blue.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from palette_bmp import bmp  # noqa: E402

FOUR_BIT_COLOURS = [
    (255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
    (255, 0, 255), (0, 255, 255), (127, 127, 127), (128, 0, 0), (0, 128, 0), (0, 0, 128),
    (128, 128, 0), (128, 0, 128), (0, 128, 128), (192, 192, 192),
]


def framed(width, height, frame, inside):
    def index_of(x, y):
        if x < frame or y < frame or x >= width - frame or y >= height - frame:
            return 0
        return inside(x, y)
    return index_of


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    palette8 = [(255, 255, 255)] + [(i, 255 - i, 7 * i % 256) for i in range(1, 256)]
    pictures = {
        "palette8.bmp": bmp(40, 30, 8, palette8,
                            framed(40, 30, 4, lambda x, y: (x + 3 * y) % 255 + 1)),
        "palette4.bmp": bmp(23, 20, 4, FOUR_BIT_COLOURS,
                            framed(23, 20, 2, lambda x, y: (x // 3 + y // 3) % 15 + 1)),
        "white4.bmp": bmp(8, 6, 4, FOUR_BIT_COLOURS, lambda x, y: 0),
        "fader-handle.bmp": bmp(20, 10, 4, FOUR_BIT_COLOURS, lambda x, y: 0 if x == 0 else 2),
        "fader-track.bmp": bmp(160, 16, 4, FOUR_BIT_COLOURS, lambda x, y: 3 if x < 10 else 4),
    }
    for name, data in pictures.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
