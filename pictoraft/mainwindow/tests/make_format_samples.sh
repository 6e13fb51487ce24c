#!/usr/bin/env bash
# Makes a folder as a phone and a browser leave it: a HEIC, a 16-bit PNG with
# transparency, a palette PNG, lossy and lossless WebP with transparency, an animated
# WebP, a ".jpeg" and a ".jpg", beside files that are no photos. Each picture has a size of its own, so the preview tells them apart.
#   make_format_samples.sh OUT_DIR
set -euo pipefail
out=${1:?usage: make_format_samples.sh OUT_DIR}
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
magick=/usr/bin/convert

"$magick" -size 640x480 gradient:orange-navy "$scratch/phone.png"
heif-enc -q 85 -o "$out/IMG_0001.HEIC" "$scratch/phone.png" >/dev/null
"$magick" -size 300x200 gradient:green-white -alpha set -channel A -evaluate set 50% +channel \
  -depth 16 "PNG64:$out/screen shot.png"
"$magick" -size 400x300 gradient:red-yellow -alpha set -channel A -evaluate set 60% +channel \
  "$scratch/web.png"
cwebp -quiet -q 80 -alpha_q 100 "$scratch/web.png" -o "$out/download.webp"
cwebp -quiet -lossless "$scratch/web.png" -o "$out/sticker.webp" 2>/dev/null
"$magick" -resize 360x270 "$scratch/web.png" -colors 32 "PNG8:$out/icon palette.png"
"$magick" -size 200x150 xc:gold "$scratch/frame1.png"
"$magick" -size 200x150 xc:teal "$scratch/frame2.png"
img2webp -loop 0 -d 200 "$scratch/frame1.png" "$scratch/frame2.png" -o "$out/animated.webp" >/dev/null 2>&1
"$magick" -size 500x375 gradient:purple-pink -quality 90 "$out/camera.jpeg"
"$magick" -size 320x240 gradient:blue-cyan -quality 90 "$out/plain.jpg"
"$magick" -size 64x64 xc:red "$out/animation.gif"
echo "not a photo" >"$out/notes.txt"
