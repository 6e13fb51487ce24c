#!/usr/bin/env bash
# Installs the extraction benchmark's payload (about 200 MB of mixed files) with the
# real setupstub.exe under Wine, driven through its wizard, and unpacks the same
# archive with unzip natively; three rounds each, alternately. Prints both times,
# the installer's peak memory (as Wine reports it to the driver) and unzip's, and
# the remaining-time texts the installation page showed.
#   setup_wizard_benchmark.sh WIN64_BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: setup_wizard_benchmark.sh WIN64_BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
session="$build/wine"
work=$(mktemp -d)
trap '"$root/scripts/wine-session" stop "$session" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

mkdir -p "$work/project/Languages" "$work/project/Files"
printf '[GeneralInformation]\r\nProgramName=Bench\r\nProgramVersion=1\r\n[SystemRequirements]\r\nWinNT4=1\r\nWin98=1\r\nWinMe=1\r\nWin2000=1\r\nWinXP=1\r\nWinVista=1\r\n[ProductInfo]\r\nNormalDefinedPath=1\r\nDefinedPath=C:\\Bench\\\r\n[UninstallerSettings]\r\nCreateUninstaller=1\r\n' > "$work/project/Script.kvs"
cp "$root/examples/demo/Languages/English.lng" "$work/project/Languages/"
/usr/bin/python3 - "$work/project/Files" <<'PY'
import os, random, sys
root = sys.argv[1]
random.seed(1)
words = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"foxtrot", b"golf", b"hotel", b"\r\n"]
def text(size):
    out = bytearray()
    while len(out) < size:
        out += b" ".join(random.choice(words) for _ in range(4096))
    return bytes(out[:size])
os.makedirs(f"{root}/random"); os.makedirs(f"{root}/text"); os.makedirs(f"{root}/small")
for i in range(40):                       # 80 MB that does not compress
    open(f"{root}/random/blob{i}.bin", "wb").write(os.urandom(2 << 20))
block = text(5 << 20)
for i in range(20):                       # 100 MB of text
    open(f"{root}/text/doc{i}.txt", "wb").write(block[i:] + block[:i])
for i in range(2000):                     # 2000 files of 10 KB
    open(f"{root}/small/f{i}.dat", "wb").write(os.urandom(5120) + block[i:i + 5120])
PY

"$root/scripts/wine-session" start "$session" >/dev/null
"$root/scripts/wine-run" --session "$session" "$build/bin/mksetup.exe" build "$work/project" \
  -o "$work/setup.exe" >/dev/null
echo "installer: $(du -m "$work/setup.exe" | cut -f1) MB packed, $(du -sm "$work/project/Files" | cut -f1) MB unpacked"

prefix_c="$session/prefix/drive_c"
[ -d "$prefix_c" ] || prefix_c=$(find "$session" -maxdepth 3 -type d -name drive_c | head -1)
for round in 1 2 3; do
  rm -rf "$prefix_c/Bench" "$work/b"; mkdir "$work/b"; sync
  SETUP_BENCH_INSTALLER="Z:$work/setup.exe" "$root/scripts/wine-run" --session "$session" \
    "$build/installer/setup/setupstub_install_e2e_test.exe" --gtest_also_run_disabled_tests \
    --gtest_filter='InstallationRunBenchmark.*' > "$work/ours" 2>&1 || { cat "$work/ours"; exit 1; }
  sync
  # unzip warns about the stub in front of the archive (exit status 1) and extracts all the same.
  /usr/bin/time -f '%e %M' -o "$work/theirs" unzip -qq -o "$work/setup.exe" -d "$work/b" >/dev/null 2>&1 || true
  read -r unzip_s unzip_kb < <(tail -1 "$work/theirs")
  ours_s=$(awk '/^install-seconds/ {print $2}' "$work/ours")
  echo "round $round: setupstub through the wizard $ours_s s" \
       "(peak working set $(awk '/^peak-working-set-mb/ {print $2}' "$work/ours") MB," \
       "peak private $(awk '/^peak-pagefile-mb/ {print $2}' "$work/ours") MB);" \
       "unzip $unzip_s s (max RSS $((unzip_kb / 1024)) MB);" \
       "ratio $(awk -v a="$ours_s" -v b="$unzip_s" 'BEGIN {printf "%.2f", a / b}')"
done
echo "remaining-time texts of the last round:"
grep '^remaining' "$work/ours" | sed 's/^remaining /  /'
# The installer data folder is the first element of the first member's name (awk reads
# the whole listing: an early exit would end unzip with a broken pipe).
data_folder=$(unzip -Z1 "$work/setup.exe" 2>/dev/null | awk -F/ 'NR == 1 {print $1}')
rm -rf "$work/b/$data_folder" "$prefix_c/Bench/Uninst0.exe" "$prefix_c/Bench/Uninst0.dat"
if diff -r "$work/b" "$prefix_c/Bench" >/dev/null; then
  echo "the installer wrote the same payload as unzip"
else
  echo "the installed payload differs from unzip's" >&2
  exit 1
fi
rm -rf "$prefix_c/Bench"
