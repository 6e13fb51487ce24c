#!/usr/bin/env bash
# Prints the size of each release program, and of the parts of the installer stub
# that every download pays for. Usage: program_sizes.sh [BUILD_DIR] (default build/win32)
set -euo pipefail
build=${1:-build/win32}
objdump=i686-w64-mingw32-objdump

printf '%-20s %10s\n' program bytes
for program in pictoraft.exe pictoraft-cli.exe mksetup.exe setupstub.exe Uninst.exe; do
  file="$build/bin/$program"
  if [[ -f $file ]]; then
    printf '%-20s %10d\n' "$program" "$(stat -c %s "$file")"
  else
    printf '%-20s %10s\n' "$program" "(not built)"
  fi
done

# Section sizes of the two installer programs: code, unwind tables, data, resources
# (setupstub's resources hold the embedded uninstaller).
for program in setupstub.exe Uninst.exe; do
  file="$build/bin/$program"
  [[ -f $file ]] || continue
  echo
  echo "$program sections (bytes):"
  "$objdump" -h "$file" | while read -r index name size _; do
    # `if`, not `&&`: the last line's failed test would end the script (set -e).
    if [[ $index =~ ^[0-9]+$ ]]; then printf '  %-10s %8d\n' "$name" "$((16#$size))"; fi
  done
done
