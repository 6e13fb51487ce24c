#!/usr/bin/env python3
"""Draws the uninstaller's program icon (16 to 64 pixels) and writes it as an .ico file.

The picture: a sheet of paper with a folded corner and a red disc with a white bar
across it, the usual sign for taking something away.
    make_icon.py OUTPUT.ico
"""
import struct
import sys


def pixel(size, x, y):
    """Colour (r, g, b, a) of the icon of `size` at (x, y), y from the top."""
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    disc = ((u - 0.66) ** 2 + (v - 0.68) ** 2) ** 0.5
    if disc < 0.30:
        if abs(v - 0.68) < 0.06 and abs(u - 0.66) < 0.19:
            return (255, 255, 255, 255)
        if disc > 0.26:
            return (140, 20, 20, 255)  # rim
        return (210, 40, 40, 255)
    if 0.12 <= u <= 0.76 and 0.06 <= v <= 0.94:
        fold = (u - 0.56) - (v - 0.06)  # the folded top right corner
        if fold > 0.0:
            return (0, 0, 0, 0)
        if fold > -0.05 or u < 0.16 or u > 0.72 or v < 0.10 or v > 0.90:
            return (90, 90, 100, 255)  # outline
        if 0.22 <= u <= 0.6 and any(abs(v - line) < 0.025 for line in (0.3, 0.42, 0.54)):
            return (150, 160, 180, 255)  # lines of text
        return (250, 250, 250, 255)
    return (0, 0, 0, 0)


def bitmap(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a)
                             for r, g, b, a in (pixel(size, x, y) for x in range(size))))
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    # 48 and 64: the icon at 150 % and 200 % display scaling, drawn, not enlarged.
    sizes = (64, 48, 32, 16)
    images = [bitmap(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
