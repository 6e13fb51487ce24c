#!/usr/bin/env python3
"""The build's signing command: a build of setupstub with PICTORAFT_SIGN_COMMAND set to
osslsigncode and a test certificate chain signs Uninst.exe before it is packed into the
stub, and the stub after it.

- osslsigncode verify accepts both programs;
- the uninstaller packed inside the stub is the signed Uninst.exe, byte for byte, and
  verifies on its own;
- an installer made from that stub (and signed by mksetup) installs under Wine an
  uninstaller that is the same signed program and verifies, and that removes the
  installation.

The build folder and the certificates stay in WORK between runs, so that a later run
rebuilds only what changed.

usage: signed_build_test.py MKSETUP DEMO_DIR WORK WINE_RUN WINE_SESSION"""
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "testing"))
from code_signing import make_certificates, sign_command, verify  # noqa: E402
from script_checks import check, run, finish  # noqa: E402

RT_RCDATA = 10
UNINSTALLER_RESOURCE_ID = 100  # installer/setup/embedded_uninstaller.h
CERTIFICATE_DAYS_LEFT = 20     # made for 30 days: renewed well before they lapse


def resource_data(image, type_id, name_id):
    """The bytes of a PE file's resource of this numeric type and name (first language)."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    check(image[pe:pe + 4] == b"PE\0\0", "no PE header")
    sections, optional_size = struct.unpack_from("<H", image, pe + 6)[0], struct.unpack_from(
        "<H", image, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva = struct.unpack_from("<I", image, directories + 2 * 8)[0]
    table = optional + optional_size

    def offset_of(rva):
        for i in range(sections):
            entry = table + 40 * i
            size, address, _, raw = struct.unpack_from("<IIII", image, entry + 8)
            if address <= rva < address + max(size, 1):
                return raw + rva - address
        raise ValueError(f"RVA {rva:#x} is in no section")

    base = offset_of(resource_rva)

    def find(directory, wanted):
        named, numbered = struct.unpack_from("<HH", image, base + directory + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", image, base + directory + 16 + 8 * i)
            if wanted is None or (not name & 0x80000000 and name == wanted):
                return target
        raise KeyError(f"no resource entry {wanted}")

    by_name = find(0, type_id) & 0x7FFFFFFF
    by_language = find(by_name, name_id) & 0x7FFFFFFF
    data_entry = find(by_language, None)
    rva, size = struct.unpack_from("<II", image, base + data_entry)
    start = offset_of(rva)
    return image[start:start + size]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def signed_build(work, certificates):
    """Configures (once) and builds setupstub with the signing command; its bin folder."""
    build = os.path.join(work, "build")
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        run(["cmake", "--preset", "win64", "-B", build,
             f"-DPICTORAFT_SIGN_COMMAND={sign_command(certificates)}"], cwd=ROOT)
    run(["cmake", "--build", build, "--target", "setupstub"])
    return os.path.join(build, "bin")


def main():
    mksetup, demo, work, wine_run, session = sys.argv[1:6]
    certificate_folder = os.path.join(work, "certificates")
    root_certificate = os.path.join(certificate_folder, "root.pem")
    if os.path.exists(root_certificate) and \
            time.time() - os.path.getmtime(root_certificate) > (30 - CERTIFICATE_DAYS_LEFT) * 86400:
        shutil.rmtree(work)  # the programs were signed with these: all made anew
    if os.path.exists(root_certificate):
        certificates = lambda name: os.path.join(certificate_folder, name)  # noqa: E731
    else:
        shutil.rmtree(work, ignore_errors=True)
        certificates = make_certificates(certificate_folder)

    bin_dir = signed_build(work, certificates)
    uninstaller = os.path.join(bin_dir, "Uninst.exe")
    stub = os.path.join(bin_dir, "setupstub.exe")
    for program in (uninstaller, stub):
        result = verify(program, certificates)
        check(result.returncode == 0,
              f"osslsigncode does not accept {program}:\n{result.stdout}{result.stderr}")

    packed = resource_data(read(stub), RT_RCDATA, UNINSTALLER_RESOURCE_ID)
    size = struct.unpack_from("<I", packed)[0]
    embedded = zlib.decompress(packed[4:])
    check(len(embedded) == size, "the packed uninstaller's size field is wrong")
    check(embedded == read(uninstaller), "the stub carries another uninstaller than the signed one")
    embedded_copy = os.path.join(work, "embedded-Uninst.exe")
    with open(embedded_copy, "wb") as f:
        f.write(embedded)
    result = verify(embedded_copy, certificates)
    check(result.returncode == 0,
          f"the embedded uninstaller does not verify:\n{result.stdout}{result.stderr}")

    # An installer from the signed stub, installed silently; the uninstaller it writes.
    project = os.path.join(work, "demo")
    shutil.rmtree(project, ignore_errors=True)
    shutil.copytree(demo, project)
    script = os.path.join(project, "Script.kvs")
    with open(script, newline="") as f:
        lines = f.read().splitlines(keepends=True)
    with open(script, "w", newline="") as f:  # silent runs here start no programs
        f.writelines(line for line in lines
                     if "{RUNPROGRAM}" not in line and "{VISITWEBSITE}" not in line)
    installer = os.path.join(work, "signed-setup.exe")
    run([mksetup, "build", project, "--stub", stub, "-o", installer,
         "--sign", sign_command(certificates)])
    result = verify(installer, certificates)
    check(result.returncode == 0, f"the installer does not verify:\n{result.stdout}{result.stderr}")
    folder = os.path.join(session, "prefix", "drive_c", "SignedBuildDemo")
    shutil.rmtree(folder, ignore_errors=True)
    run([wine_run, "--session", session, installer, "/VERYSILENT", "/NORESTART",
         "/DIR=C:\\SignedBuildDemo"])
    written = [name for name in os.listdir(folder)
               if name.lower().startswith("uninst") and name.lower().endswith(".exe")]
    check(len(written) == 1, f"uninstallers written: {written}")
    if written:
        installed = os.path.join(folder, written[0])
        check(read(installed) == read(uninstaller),
              "the installed uninstaller is not the signed program")
        result = verify(installed, certificates)
        check(result.returncode == 0,
              f"the installed uninstaller does not verify:\n{result.stdout}{result.stderr}")
        run([wine_run, "--session", session, installed, "/SILENT"])
        deadline = time.time() + 30  # the uninstaller removes itself after it ends
        while os.path.exists(installed) and time.time() < deadline:
            time.sleep(0.5)
        check(not os.path.exists(installed), "the signed uninstaller did not remove itself")
    finish()
    print("the signed build signs the uninstaller it carries")


if __name__ == "__main__":
    main()
