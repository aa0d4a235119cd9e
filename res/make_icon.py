#!/usr/bin/python3
"""Draws the launcher's icon and writes it as an .ico file with eight images:
16, 24, 32 and 48 pixels, first each at 8 bits per pixel (palette), then each at 32 (BGRA).

usage: make_icon.py OUTPUT.ico
The design is a box (the archive) with an arrow leaving it upwards (the start); drawn from
geometry alone, so the file is the same on every build.
"""
import struct
import sys

SIZES = (16, 24, 32, 48)
BACKGROUND, BOX, LID, ARROW = 0, 1, 2, 3
PALETTE = {BACKGROUND: (0, 0, 0), BOX: (40, 96, 168), LID: (92, 150, 220), ARROW: (250, 190, 40)}


def shape(size, x, y):
    """Which part of the design covers pixel (x, y), y counted from the top."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    if abs(u - 0.5) < 0.12 and 0.08 < v < 0.55:
        return ARROW
    if abs(u - 0.5) < 0.30 - (v - 0.06) and 0.06 < v < 0.30:
        return ARROW
    if 0.12 < u < 0.88 and 0.45 < v < 0.58:
        return LID
    if 0.16 < u < 0.84 and 0.58 <= v < 0.92:
        return BOX
    return BACKGROUND


def mask_rows(size, pixels):
    stride = ((size + 31) // 32) * 4
    rows = b""
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if pixels[y][x] == BACKGROUND:
                row[x // 8] |= 0x80 >> (x % 8)
        rows += bytes(row)
    return rows


def bitmap_header(size, bits, colors):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colors, 0)


def image_8bit(size, pixels):
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in (PALETTE[i] for i in range(4)))
    palette += b"\0" * 4 * (256 - 4)
    stride = (size + 3) // 4 * 4
    rows = b"".join(bytes(pixels[y]) + b"\0" * (stride - size) for y in reversed(range(size)))
    return bitmap_header(size, 8, 256) + palette + rows + mask_rows(size, pixels)


def image_32bit(size, pixels):
    rows = b""
    for y in reversed(range(size)):
        for x in range(size):
            part = pixels[y][x]
            r, g, b = PALETTE[part]
            rows += struct.pack("<BBBB", b, g, r, 0 if part == BACKGROUND else 255)
    return bitmap_header(size, 32, 0) + rows + mask_rows(size, pixels)


def main(output):
    images = []
    for bits, draw in ((8, image_8bit), (32, image_32bit)):
        for size in SIZES:
            pixels = [[shape(size, x, y) for x in range(size)] for y in range(size)]
            images.append((size, bits, draw(size, pixels)))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory, data = b"", b""
    for size, bits, image in images:
        colors = 0
        directory += struct.pack("<BBBBHHII", size, size, colors, 0, 1, bits, len(image), offset + len(data))
        data += image
    with open(output, "wb") as icon:
        icon.write(header + directory + data)


if __name__ == "__main__":
    main(*sys.argv[1:])
