#!/usr/bin/env bash
# Runs the window batch benchmark at worker limits 2, 10 and 25 over the photos of a
# folder (for the figures: 100 photos of 4.5-24 MP; the cached sample photos copied
# four times serve for a quick look), each followed by pictoraft-cli on 2 jobs over
# the same photos, and prints the date, the machine's load and Wine's version with them.
#   window_batch_benchmark.sh WIN64_BUILD_DIR PHOTO_FOLDER [LIMIT...]
set -euo pipefail
build=$(cd "${1:?usage: window_batch_benchmark.sh WIN64_BUILD_DIR PHOTO_FOLDER [LIMIT...]}" && pwd)
photos=$(cd "${2:?usage: window_batch_benchmark.sh WIN64_BUILD_DIR PHOTO_FOLDER [LIMIT...]}" && pwd)
shift 2
limits=("$@")
[ ${#limits[@]} -gt 0 ] || limits=(2 10 25)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $("${WINE_BIN:-$(command -v wine64 || echo /usr/lib/wine/wine64)}" --version 2>/dev/null || echo 'Wine version unknown')"
echo "photos: $(find "$photos" -maxdepth 1 -type f | wc -l) files, $(du -sh "$photos" | cut -f1) in $photos"
for limit in "${limits[@]}"; do
  echo "== limit $limit"
  "$root/scripts/wine-run" --session "$build/wine" --xvfb \
    "$build/pictoraft/mainwindow/tests/window_batch_benchmark.exe" "$build/bin/pictoraft.exe" \
    "Z:${photos//\//\\}" "$limit" --cli "$build/bin/pictoraft-cli.exe" 2>&1 |
    grep -v '^wine: \|^X connection'
done
