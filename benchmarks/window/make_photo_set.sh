#!/usr/bin/env bash
# Makes the window benchmarks' photo set from a folder of real photos: each photo five
# times under new names (hard links) and 25 of them enlarged to 6000 x 4000 (24 MP,
# ImageMagick, quality 90), so the set spans the photos' own sizes up to 24 MP.
#   make_photo_set.sh SOURCE_FOLDER OUT_FOLDER
set -euo pipefail
source_folder=${1:?usage: make_photo_set.sh SOURCE_FOLDER OUT_FOLDER}
out=${2:?usage: make_photo_set.sh SOURCE_FOLDER OUT_FOLDER}
mkdir -p "$out"
mapfile -t photos < <(find "$source_folder" -maxdepth 1 -type f -iname '*.jpg' | sort)
[ ${#photos[@]} -gt 0 ] || { echo "no JPEG photos in $source_folder" >&2; exit 1; }
for copy in 1 2 3 4 5; do
  for photo in "${photos[@]}"; do
    name="$out/$copy-$(basename "$photo")"
    ln -f "$photo" "$name" 2>/dev/null || cp "$photo" "$name"
  done
done
for ((i = 0; i < 25; i++)); do
  photo=${photos[i % ${#photos[@]}]}
  name="$out/24mp-$i-$(basename "$photo")"
  [ -f "$name" ] || convert "$photo" -resize '6000x4000!' -quality 90 "$name"
done
echo "$(find "$out" -maxdepth 1 -type f | wc -l) photos, $(du -shL "$out" | cut -f1) in $out"
