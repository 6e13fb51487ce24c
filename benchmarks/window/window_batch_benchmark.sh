#!/usr/bin/env bash
# Runs the window batch benchmark at worker limits 2, 10 and 25 over the photos of a
# folder (for the figures: 100 photos of 4.5-24 MP; the cached sample photos copied
# four times serve for a quick look), each followed by pictoraft-cli on 2 jobs over
# the same photos, and prints the date, the machine's load and Wine's version with them.
# With --repeat N each limit runs N times and the medians of both times end its part:
# single runs of either side vary by a fifth on a small machine. With --no-probe the
# window gets no message from the benchmark during the batch (no answer times then):
# the probe's messages cost the window's thread what the CLI does not pay.
#   window_batch_benchmark.sh [--repeat N] [--no-probe] WIN64_BUILD_DIR PHOTO_FOLDER [LIMIT...]
set -euo pipefail
usage="usage: window_batch_benchmark.sh [--repeat N] [--no-probe] WIN64_BUILD_DIR PHOTO_FOLDER [LIMIT...]"
repeat=1
probe=()
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) repeat=${2:?$usage}; shift 2 ;;
    --no-probe) probe=(--no-probe); shift ;;
    *) break ;;
  esac
done
build=$(cd "${1:?$usage}" && pwd)
photos=$(cd "${2:?$usage}" && pwd)
shift 2
limits=("$@")
[ ${#limits[@]} -gt 0 ] || limits=(2 10 25)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $("${WINE_BIN:-$(command -v wine64 || echo /usr/lib/wine/wine64)}" --version 2>/dev/null || echo 'Wine version unknown')"
echo "photos: $(find "$photos" -maxdepth 1 -type f | wc -l) files, $(du -sh "$photos" | cut -f1) in $photos"
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for limit in "${limits[@]}"; do
  window_times=() cli_times=()
  for ((run = 1; run <= repeat; run++)); do
    echo "== limit $limit$([ "$repeat" -gt 1 ] && echo ", run $run of $repeat")"
    output=$("$root/scripts/wine-run" --session "$build/wine" --xvfb \
      "$build/pictoraft/mainwindow/tests/window_batch_benchmark.exe" "$build/bin/pictoraft.exe" \
      "Z:${photos//\//\\}" "$limit" "${probe[@]}" --cli "$build/bin/pictoraft-cli.exe" 2>&1 |
      grep -v '^wine: \|^X connection')
    echo "$output"
    window_times+=("$(sed -n 's/.*: \([0-9.]*\) s from the click.*/\1/p' <<<"$output")")
    cli_times+=("$(sed -n 's/^pictoraft-cli --jobs [0-9]*: \([0-9.]*\) s.*/\1/p' <<<"$output")")
  done
  if [ "$repeat" -gt 1 ]; then
    window=$(printf '%s\n' "${window_times[@]}" | median)
    cli=$(printf '%s\n' "${cli_times[@]}" | median)
    echo "== limit $limit, medians of $repeat runs: the window ${window} s, pictoraft-cli ${cli} s," \
      "$(awk -v w="$window" -v c="$cli" 'BEGIN { printf "%.2fx", w / c }')" \
      "(window ${window_times[*]}; cli ${cli_times[*]})"
  fi
done
