#!/usr/bin/env python3
"""Writes Sorvane's two pictures next to itself, uncompressed and bottom-up, as Windows'
resource compiler takes them:

panel.bmp (resource 128), 300 x 300, 8 bits per pixel with a palette: the panel colour; a title
band in rows 0 to 47 (the name in large letters over a small envelope drawing); the 2-pixel
frame around the envelope area (columns 8-9 and 290-291, rows 48-49 and 190-191) filled with the
area colour; the letters A, D, S and R centred under the four read-outs; the words SEGMENT TIME
above the segment-time read-out; the fader's track (columns 22 to 192, rows 264 to 275), a black
outline around the area colour.

handle.bmp (resource 129), 8 x 10, 4 bits per pixel: the fader handle, a black outline around
its face, the corner pixels in the track's fill so the handle looks rounded on the track.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from palette_bmp import bmp  # noqa: E402

PANEL = (35, 35, 52)
FRAME = (3, 3, 4)
AREA = (15, 15, 32)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
HANDLE_FACE = (60, 61, 88)
TITLE_DARK = (24, 24, 40)
TITLE_LIGHT = (200, 202, 232)
TITLE_SHADOW = (8, 8, 14)
TITLE_CURVE = (118, 150, 220)
LABEL = (190, 190, 210)

# A 5 x 7 pixel font of the letters used; '#' is ink.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    " ": ["....."] * 7,
}
GLYPH_WIDTH = 5
GLYPH_HEIGHT = 7


class Canvas:
    """Pixels as colours; the palette is made from the colours used."""

    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        """Columns left to right - 1, rows top to bottom - 1."""
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def outline(self, left, top, right, bottom, colour, thickness=1):
        """A frame whose outer edge is the given rectangle (right and bottom excluded)."""
        self.fill(left, top, right, top + thickness, colour)
        self.fill(left, bottom - thickness, right, bottom, colour)
        self.fill(left, top, left + thickness, bottom, colour)
        self.fill(right - thickness, top, right, bottom, colour)

    def text(self, left, top, text, colour, scale=1, spacing=1):
        for index, letter in enumerate(text):
            glyph = GLYPHS[letter]
            x0 = left + index * (GLYPH_WIDTH + spacing) * scale
            for gy, line in enumerate(glyph):
                for gx, ink in enumerate(line):
                    if ink == "#":
                        self.fill(x0 + gx * scale, top + gy * scale, x0 + (gx + 1) * scale,
                                  top + (gy + 1) * scale, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps),
                     colour)

    def indexed(self, palette_size):
        palette = []
        for row in self.pixels:
            for colour in row:
                if colour not in palette:
                    palette.append(colour)
        if len(palette) > palette_size:
            raise ValueError(f"{len(palette)} colours do not fit a palette of {palette_size}")
        rows = [[palette.index(colour) for colour in row] for row in self.pixels]
        return palette, rows


def text_width(text, scale=1, spacing=1):
    return (len(text) * (GLYPH_WIDTH + spacing) - spacing) * scale


def centred_text(canvas, centre, top, text, colour, scale=1):
    canvas.text(centre - text_width(text, scale) // 2, top, text, colour, scale)


def title(canvas):
    # A band slightly darker than the panel with a light rule under it, the name in large
    # letters with a shadow, and a small envelope shape at each side.
    canvas.fill(0, 0, 300, 46, TITLE_DARK)
    canvas.fill(0, 46, 300, 47, TITLE_CURVE)
    name = "SORVANE"
    left = 150 - text_width(name, 3) // 2
    canvas.text(left + 2, 14, name, TITLE_SHADOW, 3)
    canvas.text(left, 12, name, TITLE_LIGHT, 3)
    for x in (12, 246):
        corners = [(x, 38), (x + 10, 8), (x + 20, 22), (x + 30, 22), (x + 42, 38)]
        for (ax, ay), (bx, by) in zip(corners, corners[1:]):
            canvas.line(ax, ay, bx, by, TITLE_CURVE)


def panel():
    canvas = Canvas(300, 300, PANEL)
    title(canvas)
    canvas.fill(10, 50, 290, 190, AREA)
    canvas.outline(8, 48, 292, 192, FRAME, 2)
    for letter, centre in (("A", 37), ("D", 110), ("S", 184), ("R", 255)):
        centred_text(canvas, centre, 228, letter, LABEL)
    centred_text(canvas, 249, 250, "SEGMENT TIME", LABEL)
    canvas.fill(22, 264, 193, 276, AREA)
    canvas.outline(22, 264, 193, 276, BLACK)
    return canvas


def handle():
    canvas = Canvas(8, 10, HANDLE_FACE)
    canvas.outline(0, 0, 8, 10, BLACK)
    for x, y in ((0, 0), (7, 0), (0, 9), (7, 9)):
        canvas.put(x, y, AREA)
    return canvas


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, canvas, bits in (("panel.bmp", panel(), 8), ("handle.bmp", handle(), 4)):
        palette, rows = canvas.indexed(1 << bits)
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bmp(canvas.width, canvas.height, bits, palette, lambda x, y: rows[y][x]))


if __name__ == "__main__":
    main()
