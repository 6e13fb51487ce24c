#!/usr/bin/env bash
# The 32-bit pictoraft-cli.exe against the 64-bit one (under wine64) and the native
# one, on real photos (PHOTO_DIR made by prepare_photos.sh): every filter, sharpening
# on and off, an Exif-rotated photo, --max-bytes, a quarter turn and BMP files. Every result must be byte-identical in
# the three builds: the picture core's sizes, rounding, structure layouts (BMP
# headers), JPEG library and threads are the ones most likely to differ on 32 bits.
#   cli_matches_other_builds.sh CLI32 CLI64 CLI_NATIVE PHOTO_DIR WORK WIN64_SESSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
[ $# -eq 6 ] || { echo "usage: $0 CLI32 CLI64 CLI_NATIVE PHOTO_DIR WORK WIN64_SESSION" >&2; exit 2; }
cli32=$1 cli64=$2 native=$3 photos=$4 work=$5 win64_session=$6
for program in "$cli32" "$cli64" "$native"; do
  [ -x "$program" ] || [ -f "$program" ] || {
    echo "missing $program: build the win32, win64 and linux presets first" >&2; exit 1; }
done

rm -rf "$work"; mkdir -p "$work"
# The 64-bit runs share one wineserver that outlives each of them by 30 seconds,
# instead of starting Wine's services for every run.
(
  . "$scripts/wine-env"
  wine_env "$win64_session"
  wine_prefix_ready
  "$WINESERVER_BIN" -p30 </dev/null >/dev/null 2>&1 || true
)
inputs=("$photos/jpeg/Picture_1A_by_freespace.jpg" "$photos/jpeg/friends_by_Aitzol_Berasategi.jpg"
        "$photos/other/rotated.jpg" "$photos/other/friends.bmp")
# The filters on two of them: emulated work is slow.
filter_inputs=("$photos/other/rotated.jpg" "$photos/other/friends.bmp")

# One case: the same arguments to the three builds, each into its own folder.
status=0
run_case() {
  local name=$1; shift
  local build out
  for build in win32 win64 native; do
    out="$work/$build/$name"; mkdir -p "$out"
    # The Windows builds see the Linux side through drive Z:.
    local args=() a drive=Z:
    [ $build = native ] && drive=
    for a in "$@"; do
      a=${a//@OUT@/$out}
      [[ $a == /* ]] && a=$drive$a
      args+=("$a")
    done
    case $build in
      win32) "$scripts/wine32-run" "$cli32" "${args[@]}" ;;
      win64) "$scripts/wine-run" --session "$win64_session" "$cli64" "${args[@]}" ;;
      native) "$native" "${args[@]}" ;;
    esac >"$work/$build/$name.log" 2>&1 || true
  done
  local file count=0
  for file in "$work/native/$name"/*; do
    [ -f "$file" ] || continue
    count=$((count + 1))
    for build in win32 win64; do
      if ! cmp -s "$file" "$work/$build/$name/$(basename "$file")"; then
        echo "FAIL $name: $build's $(basename "$file") differs from the native result" >&2
        status=1
      fi
    done
  done
  for build in win32 win64; do
    if [ "$(ls "$work/$build/$name" | wc -l)" -ne "$count" ]; then
      echo "FAIL $name: $build wrote $(ls "$work/$build/$name" | wc -l) files, native $count; see $work/$build/$name.log" >&2
      status=1
    fi
  done
  [ "$count" -gt 0 ] || { echo "FAIL $name: no results; see $work/native/$name.log" >&2; status=1; }
  echo "$name: $count results compared"
}

# Every filter, sharpened (the default), on the Exif-rotated JPEG (turned upright
# first) and a BMP (written back as BMP); then the other choices on every input.
for filter in none box triangle hermite bell b-spline lanczos3 mitchell; do
  run_case "$filter" resize --size 480 --filter "$filter" --out @OUT@ "${filter_inputs[@]}"
done
run_case exact-unsharpened resize --to 301x173 --filter mitchell --no-sharpen --out @OUT@ "${inputs[@]}"
run_case max-bytes-stored-orientation resize --size 800 --max-bytes 40000 --keep-orientation \
  --out @OUT@ "${inputs[@]}"
run_case rotate rotate --left --out @OUT@ "${inputs[@]}"
exit $status
