"""Palette BMP files as Windows' resource compiler takes them: uncompressed, bottom-up, with the
palette written out. Shared by the scripts that draw the pictures of the tests and plug-ins."""
import struct


def bmp(width, height, bits, palette, index_of):
    """The bytes of a bottom-up palette BMP; index_of(x, y) gives the index, y from the top."""
    row_bytes = (width * bits + 31) // 32 * 4
    rows = []
    for y in reversed(range(height)):
        packed = 0
        for x in range(width):
            packed = (packed << bits) | index_of(x, y)
        packed <<= row_bytes * 8 - width * bits
        rows.append(packed.to_bytes(row_bytes, "big"))
    pixels = b"".join(rows)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(palette), 0)
    return header + info + colours + pixels
