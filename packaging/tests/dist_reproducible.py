#!/usr/bin/env python3
"""The release packing gives the same bytes every time: scripts/make-dist runs twice
over the same programs and the two dist folders must agree byte for byte. Also
checked: no program carries a link time in its header, the installer holds what its
project says with the CMake version, the zip's members are sorted with one fixed
time, SHA256SUMS names both files, and a bad time is refused without touching dist.

usage: dist_reproducible.py BIN_DIR MKSETUP VERSION WORK_DIR"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "testing"))
from script_checks import check, finish  # noqa: E402

MAKE_DIST = os.path.join(ROOT, "scripts", "make-dist")
PROGRAMS = ("pictoraft.exe", "pictoraft-cli.exe", "mksetup.exe", "setupstub.exe", "Uninst.exe")
EPOCH = "1700000000"  # 2023-11-14 22:13:20 UTC


def make_dist(bin_dir, mksetup, version, out, epoch=EPOCH):
    env = dict(os.environ, SOURCE_DATE_EPOCH=epoch)
    return subprocess.run([sys.executable, MAKE_DIST, bin_dir, mksetup, out, "--version", version],
                          env=env, capture_output=True, text=True)


def pe_link_time(data):
    """The COFF header's TimeDateStamp: the link time unless the linker was told not to."""
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    if data[offset:offset + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<I", data, offset + 8)[0]


def utf16(text):
    return text.encode("utf-16-le")


def main():
    bin_dir, mksetup, version, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    first, second = os.path.join(work, "first"), os.path.join(work, "second")
    for out in (first, second):
        result = make_dist(bin_dir, mksetup, version, out)
        if result.returncode != 0:
            print(result.stdout, result.stderr, file=sys.stderr)
            sys.exit(f"make-dist failed ({result.returncode})")

    setup_name = f"pictoraft-{version}-setup.exe"
    tools_name = f"pictoraft-{version}-tools.zip"
    names = sorted(os.listdir(first))
    check(names == sorted([setup_name, tools_name, "SHA256SUMS"]), f"dist holds {names}")
    for name in names:
        with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
            check(a.read() == b.read(), f"{name} differs between two runs")

    # The programs' headers: no link time (the linker's default is the build's clock).
    for name in PROGRAMS:
        with open(os.path.join(bin_dir, name), "rb") as f:
            data = f.read()
        check(pe_link_time(data) == 0, f"{name} carries a link time: {pe_link_time(data)}")
    with open(os.path.join(first, setup_name), "rb") as f:
        setup = f.read()
    check(pe_link_time(setup) == 0, "the installer carries a link time")

    # The version is the CMake project version everywhere.
    with open(os.path.join(bin_dir, "pictoraft.exe"), "rb") as f:
        program = f.read()
    check(utf16("FileVersion") in program and utf16(version) in program,
          f"pictoraft.exe's version resource does not say {version}")
    inspect = subprocess.run([mksetup, "inspect", os.path.join(first, setup_name)],
                             capture_output=True, text=True)
    check(inspect.returncode == 0, f"mksetup inspect failed: {inspect.stdout}{inspect.stderr}")
    for expected in ("pictoraft.exe", "readme.txt", '"English"', '"Deutsch"',
                     "Pictures: wizard yes, header yes",
                     f"AppVersion: {version}; AppPublisher: pictoraft developers",
                     f"ProgramVersion={version}", "GroupProgram = {CREATESHORTCUT} | <defaultstartmenugroup>\\pictoraft",
                     "CreateAddRemoveEntry=1"):
        check(expected in inspect.stdout, f"mksetup inspect does not show {expected}")
    check("Information text: 0 " not in inspect.stdout and "licence text: 0 " not in inspect.stdout,
          "the installer lacks its information or licence text")

    # The tools zip: sorted members, one time, the release programs byte for byte.
    with zipfile.ZipFile(os.path.join(first, tools_name)) as archive:
        infos = archive.infolist()
        members = [info.filename for info in infos]
        folder = f"pictoraft-{version}-tools/"
        check(members == sorted(folder + n for n in
                                ("mksetup.exe", "pictoraft-cli.exe", "readme.txt", "setupstub.exe")),
              f"zip members: {members}")
        check(len({info.date_time for info in infos}) == 1 and
              infos[0].date_time == (2023, 11, 14, 22, 13, 20), f"zip times: {infos[0].date_time}")
        for name in ("pictoraft-cli.exe", "mksetup.exe", "setupstub.exe"):
            with open(os.path.join(bin_dir, name), "rb") as f:
                check(archive.read(folder + name) == f.read(), f"{name} in the zip differs")

    with open(os.path.join(first, "SHA256SUMS")) as f:
        sums = f.read().splitlines()
    expected = []
    for name in sorted([setup_name, tools_name]):
        with open(os.path.join(first, name), "rb") as f:
            expected.append(f"{hashlib.sha256(f.read()).hexdigest()}  {name}")
    check(sums == expected, f"SHA256SUMS: {sums}")

    # Another time changes the bytes (the time is honoured), and a bad one is refused
    # with the earlier release left as it was.
    later = os.path.join(work, "later")
    check(make_dist(bin_dir, mksetup, version, later, "1800000000").returncode == 0,
          "make-dist with another SOURCE_DATE_EPOCH failed")
    with open(os.path.join(later, tools_name), "rb") as a, open(os.path.join(first, tools_name), "rb") as b:
        check(a.read() != b.read(), "SOURCE_DATE_EPOCH is not honoured")
    refused = make_dist(bin_dir, mksetup, version, first, "yesterday")
    check(refused.returncode != 0 and "SOURCE_DATE_EPOCH" in refused.stderr,
          f"a bad SOURCE_DATE_EPOCH was not refused: {refused.stderr}")
    with open(os.path.join(first, "SHA256SUMS")) as f:
        check(f.read().splitlines() == sums, "a refused run changed dist")
    check(not [n for n in os.listdir(first) if n.startswith(".")], "a refused run left scratch files")

    finish()
    print("dist is reproducible")


if __name__ == "__main__":
    main()
