#!/usr/bin/env python3
"""Draws pictoraft's program icon (16 to 64 pixels) and writes it as an .ico file.

The picture: a photo in a dark frame, with a sky, a sun and a green hill.
    make_icon.py OUTPUT.ico
"""
import struct
import sys


def pixel(size, x, y):
    """Colour (r, g, b, a) of the icon of `size` at (x, y), y from the top."""
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    if u < 0.06 or u > 0.94 or v < 0.14 or v > 0.86:
        return (0, 0, 0, 0)
    if u < 0.12 or u > 0.88 or v < 0.2 or v > 0.8:
        return (60, 60, 70, 255)  # frame
    sun = ((u - 0.7) ** 2 + (v - 0.36) ** 2) ** 0.5
    if sun < 0.09:
        return (255, 220, 90, 255)
    hill = 0.62 + 0.08 * ((u - 0.35) ** 2) * 8
    if v > hill:
        return (70, 150, 80, 255)
    t = (v - 0.2) / 0.6
    return (int(90 + 120 * t), int(140 + 80 * t), 230, 255)


def bitmap(size):
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        row = b"".join(struct.pack("BBBB", b, g, r, a) for r, g, b, a in (pixel(size, x, y) for x in range(size)))
        rows.append(row)
    mask_row = ((size + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + b"\0" * (mask_row * size)


def main():
    # 24 and 64: the small icon at 150 % and the icon at 200 % display scaling.
    sizes = (16, 24, 32, 48, 64)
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
