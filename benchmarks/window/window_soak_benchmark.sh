#!/usr/bin/env bash
# The window soak: COUNT photos (default 1,000, the folder's photos repeated under new
# names, hard-linked, in the test prefix's system drive) through ">" at worker limit
# LIMIT (default 25), the viewer opened and closed meanwhile; prints what the program
# holds after 100 pictures and at the end, and whether every result decodes.
#   window_soak_benchmark.sh WIN64_BUILD_DIR PHOTO_FOLDER [COUNT] [LIMIT]
set -euo pipefail
usage="usage: window_soak_benchmark.sh WIN64_BUILD_DIR PHOTO_FOLDER [COUNT] [LIMIT]"
build=$(cd "${1:?$usage}" && pwd)
photos=$(cd "${2:?$usage}" && pwd)
count=${3:-1000}
limit=${4:-25}
root=$(cd "$(dirname "$0")/../.." && pwd)

# The session's prefix is made on first use; the photos go onto its C: drive.
"$root/scripts/wine-run" --session "$build/wine" cmd /c exit 0 >/dev/null 2>&1 || true
soak="$build/wine/prefix/drive_c/soak-photos"
rm -rf "$soak"
mkdir -p "$soak"
mapfile -t sources < <(find "$photos" -maxdepth 1 -type f -iname '*.jpg' | sort)
[ ${#sources[@]} -gt 0 ] || { echo "no JPEG photos in $photos" >&2; exit 1; }
for ((i = 0; i < count; i++)); do
  source=${sources[i % ${#sources[@]}]}
  ln -f "$source" "$soak/$(printf '%04d' "$i")-$(basename "$source")" 2>/dev/null ||
    cp "$source" "$soak/$(printf '%04d' "$i")-$(basename "$source")"
done

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "photos: $count ($(du -shL "$soak" | cut -f1)) made from ${#sources[@]} in $photos; limit $limit"
"$root/scripts/wine-run" --session "$build/wine" --xvfb \
  "$build/pictoraft/mainwindow/tests/window_soak_benchmark.exe" "$build/bin/pictoraft.exe" \
  'C:\soak-photos' "$limit" 2>&1 | grep -v '^wine: \|^X connection'
rm -rf "$soak"
