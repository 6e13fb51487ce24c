#!/usr/bin/env bash
# The win32 level's input: five real photos made smaller by the native build (1024
# pixels on the longer side) so that the emulated runs stay short, one of them again
# with an Exif orientation (6: the stored picture must be turned clockwise), and one
# as a 24-bit BMP.
#   prepare_photos.sh CLI_NATIVE PHOTO_DIR OUT
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 CLI_NATIVE PHOTO_DIR OUT" >&2; exit 2; }
native=$1 photos=$2 out=$3
[ -x "$native" ] || { echo "missing $native: build the linux preset first" >&2; exit 1; }
[ -f "$photos/.complete" ] || { echo "missing the test photos in $photos: run scripts/bootstrap" >&2; exit 1; }
rm -rf "$out"; mkdir -p "$out/jpeg" "$out/other"
"$native" resize --size 1024 --filter lanczos3 --no-sharpen --out "$out/jpeg" \
  "$photos/Picture_1A_by_freespace.jpg" "$photos/Picture_0B_by_freespace.jpg" \
  "$photos/friends_by_Aitzol_Berasategi.jpg" "$photos/Bridge_by_Sander_Klootwijk.jpg" \
  "$photos/aitzgorri_by_Aitzol_Berasategi.jpg" >/dev/null
python3 - "$out/jpeg/Bridge_by_Sander_Klootwijk.jpg" "$out/other/rotated.jpg" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
tiff = b"MM\0*" + struct.pack(">I", 8) + struct.pack(">H", 1) + \
       struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack(">I", 0)
app1 = b"Exif\0\0" + tiff
open(sys.argv[2], "wb").write(data[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + data[2:])
PYTHON
"$native" resize --to 640x427 --no-sharpen -o "$out/other/friends.bmp" \
  "$out/jpeg/friends_by_Aitzol_Berasategi.jpg" >/dev/null
