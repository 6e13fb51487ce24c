#!/usr/bin/env python3
"""Writes the demo's font: a minimal TrueType file (one box glyph for "A") that the
system's font table accepts, so that the demo installer's font task has a real font.
    make_demo_font.py OUTPUT.ttf"""
import struct
import sys

FAMILY = "Demo Sans"


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def name_table():
    names = [(1, FAMILY), (2, "Regular"), (3, FAMILY + " Regular 1.0"), (4, FAMILY),
             (5, "Version 1.0"), (6, "DemoSans-Regular")]
    records, strings = b"", b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">6H", 3, 1, 0x0409, name_id, len(encoded), len(strings))
        strings += encoded
    return struct.pack(">3H", 0, len(names), 6 + len(records)) + records + strings


def glyph_box():
    # One contour of four on-curve points: (100,0) (100,700) (500,700) (500,0).
    header = struct.pack(">5h", 1, 100, 0, 500, 700)
    return (header + struct.pack(">HH", 3, 0) + bytes([1, 1, 1, 1]) +
            struct.pack(">4h", 100, 0, 400, 0) + struct.pack(">4h", 0, 700, 0, -700))


def tables():
    box = glyph_box()
    box += b"\0" * (len(box) % 2)
    cmap_format4 = struct.pack(">7H", 4, 32, 0, 4, 4, 1, 0) + struct.pack(
        ">2H H 2H 2h 2H", 0x41, 0xFFFF, 0, 0x41, 0xFFFF, 1 - 0x41, 1, 0, 0)
    os2 = (struct.pack(">HhHHH", 4, 500, 400, 5, 0) +
           struct.pack(">11h", 650, 600, 0, 75, 650, 600, 0, 350, 50, 300, 0) + bytes(10) +
           struct.pack(">4I", 1, 0, 0, 0) + b"NONE" + struct.pack(">3H", 0x40, 0x41, 0x41) +
           struct.pack(">3h2H", 800, -200, 0, 800, 200) + struct.pack(">2I", 1, 0) +
           struct.pack(">2h3H", 500, 700, 0, 0x20, 1))
    return {
        b"OS/2": os2,
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap_format4,
        b"glyf": box,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B,
                             1000, 0, 0, 100, 0, 500, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">I3hH3h3h4hhH", 0x00010000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0,
                             0, 0, 0, 0, 0, 2),
        b"hmtx": struct.pack(">HhHh", 600, 0, 600, 100),
        b"loca": struct.pack(">3H", 0, 0, len(box) // 2),
        b"maxp": struct.pack(">I13H", 0x00010000, 2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0),
        b"name": name_table(),
        b"post": struct.pack(">IIhhI4I", 0x00030000, 0, -100, 50, 0, 0, 0, 0, 0),
    }


def font():
    parts = tables()
    count = len(parts)
    power = 1 << (count.bit_length() - 1)
    directory = struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1,
                            count * 16 - power * 16)
    offset = 12 + 16 * count
    records, body = b"", b""
    for tag in sorted(parts):
        data = parts[tag]
        records += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    whole = bytearray(directory + records + body)
    head_at = offset + body.index(parts[b"head"])
    struct.pack_into(">I", whole, head_at + 8, (0xB1B0AFBA - checksum(bytes(whole))) & 0xFFFFFFFF)
    return bytes(whole)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(font())
