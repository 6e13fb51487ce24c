#!/usr/bin/env bash
# HEIC, PNG and WebP batches against libvips, with the JPEG batch beside them.
#
# Makes four sets of twelve 12-megapixel photos (4000 x 3000) from a folder of real
# photos: HEIC with Debian's heif-enc (quality 90), PNG with ImageMagick, WebP with
# cwebp (quality 90) and JPEG with ImageMagick (quality 90). Each set is then resized so
# that the longer side is 1600 pixels and written as JPEG by pictoraft-cli --jobs 2 (as
# shipped, sharpened, and with --no-sharpen like the peer) and by vipsthumbnail, two
# processes at a time with one thread each (libvips reads HEIC with the same libheif).
# Best wall time of --runs runs (default 3), each into a fresh folder. Figures are wall
# times on a shared machine: compare within one run of the script.
#
#   benchmarks/picture/formats_vs_vips.sh [--photos DIR] [--build-dir DIR] [--runs N]
#
# Photos default to the Windows release level's photo cache (.deps/wine32/photos), the
# build to build/linux (pictoraft-cli must be built there); sets are cached under
# build/formats-bench. Needs libheif-examples, webp, imagemagick and libvips-tools.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
photos="$root/.deps/wine32/photos"
build="$root/build/linux"
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --photos) photos=$2; shift ;;
    --build-dir) build=$2; shift ;;
    --runs) runs=$2; shift ;;
    *) echo "usage: $0 [--photos DIR] [--build-dir DIR] [--runs N]" >&2; exit 2 ;;
  esac
  shift
done
cli="$build/tools/pictoraft-cli/pictoraft-cli"
convert=/usr/bin/convert # ImageMagick's own, never a look-alike earlier on PATH
for tool in "$cli" /usr/bin/heif-enc /usr/bin/cwebp "$convert" /usr/bin/vipsthumbnail; do
  [ -x "$tool" ] || { echo "missing: $tool" >&2; exit 1; }
done

sets="$root/build/formats-bench"
mkdir -p "$sets"/{source,jpeg,heic,png,webp}
mapfile -t originals < <(find "$photos" -maxdepth 1 -type f -iname '*.jpg' | sort | head -n 12)
[ ${#originals[@]} -gt 0 ] || { echo "no JPEG photos in $photos" >&2; exit 1; }
for ((i = 0; i < 12; i++)); do
  original=${originals[i % ${#originals[@]}]}
  name=$(printf 'photo%02d' "$i")
  source="$sets/source/$name.png"
  [ -f "$source" ] || "$convert" "$original" -auto-orient -resize '4000x3000!' "$source"
  [ -f "$sets/jpeg/$name.jpg" ] || "$convert" "$source" -quality 90 "$sets/jpeg/$name.jpg"
  [ -f "$sets/png/$name.png" ] || cp "$source" "$sets/png/$name.png"
  [ -f "$sets/webp/$name.webp" ] || /usr/bin/cwebp -quiet -q 90 "$source" -o "$sets/webp/$name.webp"
  [ -f "$sets/heic/$name.heic" ] || /usr/bin/heif-enc -q 90 -o "$sets/heic/$name.heic" "$source" >/dev/null
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Best wall time in seconds of `runs` runs of the command, each into a fresh folder $1.
best_of() {
  local folder=$1 best="" start end took
  shift
  for ((run = 0; run < runs; run++)); do
    rm -rf "$folder"
    mkdir -p "$folder"
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc)" = 1 ]; then best=$took; fi
  done
  printf '%.2f' "$best"
}

vips_batch() {
  local folder=$1
  shift
  printf '%s\0' "$@" | VIPS_CONCURRENCY=1 xargs -0 -P 2 -n 1 \
    /usr/bin/vipsthumbnail --size 1600 -o "$folder/%s.jpg[Q=90]"
}

printf '%-6s %8s %12s %12s %13s\n' set MB pictoraft pict-nosharp vipsthumbnail
for set in jpeg heic png webp; do
  files=("$sets/$set"/*)
  megabytes=$(du -smL "$sets/$set" | cut -f1)
  ours=$(best_of "$out/ours" "$cli" resize --size 1600 --jobs 2 --out "$out/ours" "${files[@]}")
  plain=$(best_of "$out/plain" "$cli" resize --size 1600 --no-sharpen --jobs 2 --out "$out/plain" \
    "${files[@]}")
  vips=$(best_of "$out/vips" vips_batch "$out/vips" "${files[@]}")
  printf '%-6s %8s %11ss %11ss %12ss\n' "$set" "$megabytes" "$ours" "$plain" "$vips"
done
