"""Packs Uninst.exe for the stub: its size (4 bytes, little-endian), then the program
compressed as one zlib stream. The same input always gives the same bytes."""
import os
import struct
import sys
import zlib


def main() -> int:
    if len(sys.argv) != 3:
        print("usage: pack_uninstaller.py UNINST_EXE OUTPUT", file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as program:
        image = program.read()
    if not image:
        print(f"pack_uninstaller.py: {sys.argv[1]} is empty", file=sys.stderr)
        return 1
    packed = struct.pack("<I", len(image)) + zlib.compress(image, 9)
    # Written beside the target and renamed, so that a failed run leaves no half file.
    temporary = sys.argv[2] + ".part"
    with open(temporary, "wb") as out:
        out.write(packed)
    os.replace(temporary, sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
