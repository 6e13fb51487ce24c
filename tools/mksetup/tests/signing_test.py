#!/usr/bin/env python3
"""Signed installers: `mksetup build --sign` with osslsigncode and a certificate chain
made here with openssl (root, intermediate, signer; a time-stamp authority for the
counter-signature).

- osslsigncode verify accepts the signed installer; mksetup inspect names the signer
  and says the signature covers the whole archive, and every member is intact;
- the signed installer is the unsigned one with the signature after it;
- one flipped payload byte makes verification fail;
- bytes appended after the signature are reported as not covered and never read;
- a stub that is signed itself gives the same installer as the unsigned stub;
- a failing signing command leaves no installer behind.
With WINE_RUN given, the signed and the unsigned installer also install silently
under Wine and the installed files are compared byte for byte.

usage: signing_test.py MKSETUP STUB DEMO_DIR WORK [WINE_RUN WINE_SESSION]"""
import filecmp
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "testing"))
from code_signing import make_certificates, sign_command, verify  # noqa: E402
from script_checks import check, run, finish  # noqa: E402

def install_under_wine(wine_run, session, installer, folder):
    """Installs silently into C:\\<folder>; the installed files' Unix folder."""
    run([wine_run, "--session", session, installer, "/VERYSILENT", "/NORESTART",
         f"/DIR=C:\\{folder}"])
    return os.path.join(session, "prefix", "drive_c", folder)


def installed_files(folder):
    """The installed files' bytes by relative path, the data file left out: it names
    its own install folder."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            if name.lower().startswith("uninst") and name.lower().endswith(".dat"):
                continue
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def main():
    mksetup, stub, demo, work = sys.argv[1:5]
    wine = sys.argv[5:7]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    certificates = make_certificates(os.path.join(work, "certificates"))
    project = os.path.join(work, "demo")
    shutil.copytree(demo, project)
    # Silent runs here start no programs (the demo's tasks would open Notepad and wait).
    script = os.path.join(project, "Script.kvs")
    with open(script, newline="") as f:
        lines = f.read().splitlines(keepends=True)
    with open(script, "w", newline="") as f:
        f.writelines(line for line in lines
                     if "{RUNPROGRAM}" not in line and "{VISITWEBSITE}" not in line)
    sign = sign_command(certificates)
    build = [mksetup, "build", project, "--stub", stub, "--time", "2024-01-02 03:04:06"]

    unsigned = os.path.join(work, "unsigned.exe")
    signed = os.path.join(work, "signed.exe")
    run(build + ["-o", unsigned])
    run(build + ["-o", signed, "--sign", sign])

    result = verify(signed, certificates)
    check(result.returncode == 0, f"osslsigncode does not accept the installer:\n{result.stdout}{result.stderr}")
    inspect = run([mksetup, "inspect", signed]).stdout
    check("Signature: signed by CN=pictoraft Test Signer, O=pictoraft tests, C=DE; "
          "it covers the whole archive" in inspect, f"inspect on the signed installer:\n{inspect[:400]}")
    check(" 0 damaged" in inspect, "inspect finds damaged members in the signed installer")
    check("Signature: none" in run([mksetup, "inspect", unsigned]).stdout,
          "inspect calls the unsigned installer signed")
    with open(unsigned, "rb") as f:
        unsigned_bytes = f.read()
    with open(signed, "rb") as f:
        signed_bytes = f.read()
    # Only the header's checksum and security entry differ within the unsigned length.
    differing = [i for i in range(len(unsigned_bytes)) if unsigned_bytes[i] != signed_bytes[i]]
    check(len(signed_bytes) > len(unsigned_bytes) + 2000 and len(differing) <= 12 and
          all(i < 1024 for i in differing), f"the signed installer differs at {differing[:20]}")
    check(os.access(signed, os.X_OK), "the signed installer lost its executable mode")

    # A flipped payload byte (in the archive, well before the signature).
    flipped = os.path.join(work, "flipped.exe")
    damaged = bytearray(signed_bytes)
    damaged[len(unsigned_bytes) - 5000] ^= 0x01
    with open(flipped, "wb") as f:
        f.write(damaged)
    check(verify(flipped, certificates).returncode != 0, "a flipped payload byte still verifies")

    # Bytes after the signature: not covered, never read.
    appended = os.path.join(work, "appended.exe")
    with open(appended, "wb") as f:
        f.write(signed_bytes + b"PK\x05\x06" + bytes(18) + b"trailing bytes")
    inspect = subprocess.run([mksetup, "inspect", appended], capture_output=True, text=True)
    check(inspect.returncode == 0 and "NOT covered: 36 bytes after the signature" in inspect.stdout,
          f"inspect on bytes after the signature:\n{inspect.stdout[:400]}{inspect.stderr}")

    # A signed stub: its signature is left out, the installer equals the unsigned one.
    signed_stub = os.path.join(work, "signed-stub.exe")
    run(["osslsigncode", "sign", "-certs", certificates("chain.pem"), "-key",
         certificates("signer.key"), "-in", stub, "-out", signed_stub])
    from_signed_stub = os.path.join(work, "from-signed-stub.exe")
    run([mksetup, "build", project, "--stub", signed_stub, "--time", "2024-01-02 03:04:06",
         "-o", from_signed_stub])
    check(filecmp.cmp(from_signed_stub, unsigned, shallow=False),
          "a signed stub gives another installer than the unsigned stub")

    # A failing signing command: an error, no installer, no partial files.
    failed = os.path.join(work, "failed", "setup.exe")
    os.makedirs(os.path.dirname(failed))
    result = subprocess.run(build + ["-o", failed, "--sign", "false {in} {out}"],
                            capture_output=True, text=True)
    check(result.returncode != 0 and "signing command failed" in result.stderr,
          f"a failing signing command: {result.returncode} {result.stderr}")
    check(os.listdir(os.path.dirname(failed)) == [], "a failed signing left files behind")
    result = subprocess.run(build + ["-o", failed, "--sign", "true"], capture_output=True, text=True)
    check(result.returncode != 0 and "{in}" in result.stderr, "a command without {in} was taken")

    if len(wine) == 2:
        wine_run, session = wine
        # One installation at a time: the second of the same program removes the first
        # (a silent run uninstalls an older installation), so the signed one's files are
        # read before the unsigned one is installed.
        signed_folder = install_under_wine(wine_run, session, signed, "SignedDemo")
        signed_files = installed_files(signed_folder)
        unsigned_folder = install_under_wine(wine_run, session, unsigned, "UnsignedDemo")
        unsigned_files = installed_files(unsigned_folder)
        check(len(unsigned_files) >= 4, f"only {len(unsigned_files)} installed files compared")
        for relative in sorted(set(signed_files) | set(unsigned_files)):
            check(signed_files.get(relative) == unsigned_files.get(relative),
                  f"{relative} differs between the signed and the unsigned installation")
        for name in os.listdir(unsigned_folder):
            if name.lower().startswith("uninst") and name.lower().endswith(".exe"):
                run([wine_run, "--session", session, os.path.join(unsigned_folder, name),
                     "/SILENT"])

    finish()
    print("signed installers work")


if __name__ == "__main__":
    main()
