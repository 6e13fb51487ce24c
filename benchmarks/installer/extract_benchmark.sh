#!/usr/bin/env bash
# Builds a setup program with about 200 MB of mixed files (random data, text,
# many small files) and times its extraction by the installer's archive layer
# and by unzip, alternately, three rounds each. Usage: extract_benchmark.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: extract_benchmark.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/project/Languages" "$work/project/Files"
printf '[GeneralInformation]\r\nProgramName=Bench\r\n' > "$work/project/Script.kvs"
printf '[Information]\r\nName=English\r\n' > "$work/project/Languages/English.lng"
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
printf 'MZ benchmark stub\n' > "$work/stub.exe"
"$build/tools/mksetup/mksetup" build "$work/project" -o "$work/setup.exe" --stub "$work/stub.exe" --time "2024-01-01 00:00:00" >/dev/null
echo "installer: $(du -m "$work/setup.exe" | cut -f1) MB packed, $(du -sm "$work/project/Files" | cut -f1) MB unpacked"

# The installer data folder is the first element of the first member's name.
data_folder=$(unzip -Z1 "$work/setup.exe" 2>/dev/null | head -1 | cut -d/ -f1)

for round in 1 2 3; do
  rm -rf "$work/a" "$work/b" "$work/c"; mkdir "$work/a" "$work/b" "$work/c"; sync
  /usr/bin/time -f %e -o "$work/ours" "$build/benchmarks/installer/installer_extract_bench" "$work/setup.exe" "$work/a" >/dev/null
  sync
  # unzip warns about the stub in front of the archive (exit status 1) and extracts all the same.
  /usr/bin/time -f %e -o "$work/theirs" unzip -qq -o "$work/setup.exe" -d "$work/b" >/dev/null 2>&1 || true
  sync
  /usr/bin/time -f %e -o "$work/engine" "$build/benchmarks/installer/installer_engine_extract_bench" "$work/setup.exe" "$data_folder" "$work/c" >/dev/null
  echo "round $round: ArchiveExtractMember $(tail -1 "$work/ours") s, ExtractPayload $(tail -1 "$work/engine") s, unzip $(tail -1 "$work/theirs") s"
done
diff -r "$work/a" "$work/b" >/dev/null && echo "outputs identical"
rm -rf "$work/a/$data_folder"
diff -r "$work/a" "$work/c" >/dev/null && echo "the engine wrote the same payload"
