#!/usr/bin/env python3
"""pictoraft's release installer, packed by scripts/make-dist from this build's
(64-bit) programs, under Wine: a silent installation puts the program, readme and
licence in place, the start-menu group (pictoraft, readme, uninstaller), the desktop
shortcut and the entry with version and publisher; the group's pictoraft shortcut
starts pictoraft (its window appears); the uninstaller removes all of it.

usage: pictoraft_installer_test.py BIN_DIR MKSETUP VERSION WORK WINE_RUN WINE_SESSION"""
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "testing"))
from script_checks import check, run, finish  # noqa: E402

CAPTION = "Resize images for emailing"
ENTRY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\pictoraft {}"


def files_named(folder, name):
    return [os.path.join(root, n) for root, _, names in os.walk(folder) for n in names
            if n.lower() == name.lower()]


def main():
    bin_dir, mksetup, version, work, wine_run, session = sys.argv[1:7]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run([sys.executable, os.path.join(ROOT, "scripts", "make-dist"), bin_dir, mksetup, work,
         "--version", version])
    setup = os.path.join(work, f"pictoraft-{version}-setup.exe")
    wine = [wine_run, "--session", session]
    drive = os.path.join(session, "prefix", "drive_c")
    install = os.path.join(drive, "Tools", "pictoraft")

    run(wine + [setup, "/VERYSILENT", "/NORESTART", "/DIR=C:\\Tools\\pictoraft",
                "/LOG=C:\\pictoraft-setup.log"])
    for name in ("pictoraft.exe", "readme.txt", "License.txt"):
        check(os.path.isfile(os.path.join(install, name)), f"{name} is not installed")
    with open(os.path.join(bin_dir, "pictoraft.exe"), "rb") as a, \
            open(os.path.join(install, "pictoraft.exe"), "rb") as b:
        check(a.read() == b.read(), "the installed pictoraft.exe differs from the build's")
    uninstallers = [n for n in os.listdir(install) if n.lower().startswith("uninst")]
    check(sorted(n.lower() for n in uninstallers) == ["uninst0.dat", "uninst0.exe"],
          f"uninstaller files: {uninstallers}")
    links = {name: files_named(drive, name) for name in ("pictoraft.lnk", "Readme.lnk", "Uninstall.lnk")}
    group_links = [p for p in links["pictoraft.lnk"] if os.sep + "pictoraft" + os.sep in p]
    desktop_links = [p for p in links["pictoraft.lnk"] if os.sep + "Desktop" + os.sep in p]
    check(len(group_links) == 1, f"start-menu group shortcut to pictoraft: {links['pictoraft.lnk']}")
    check(len(desktop_links) == 1, f"desktop shortcut: {links['pictoraft.lnk']}")
    check(len(links["Readme.lnk"]) == 1 and len(links["Uninstall.lnk"]) == 1,
          f"group shortcuts: {links}")
    print("shortcuts:", {n: [os.path.relpath(p, drive) for p in ps] for n, ps in links.items()})
    entry = ENTRY.format(version)
    for value, expected in (("DisplayVersion", version), ("Publisher", "pictoraft developers")):
        result = subprocess.run(wine + ["reg", "query", entry, "/v", value],
                                capture_output=True, text=True)
        check(expected in result.stdout, f"the entry's {value}: {result.stdout}{result.stderr}")

    # The group's shortcut starts pictoraft: its main window appears on the display.
    if group_links:
        windows_path = "C:\\" + os.path.relpath(group_links[0], drive).replace(os.sep, "\\")
        starter = subprocess.Popen(wine + ["start", windows_path])
        display = open(os.path.join(session, "display")).read().strip()
        seen = False
        deadline = time.monotonic() + 60
        while not seen and time.monotonic() < deadline:
            tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                                  env=dict(os.environ, DISPLAY=display)).stdout
            seen = CAPTION in tree
            time.sleep(1)
        check(seen, "pictoraft's window did not appear from the start-menu shortcut")
        print(f"pictoraft window from {windows_path}: {seen}")
        starter.wait(timeout=60)
        if seen:
            run(wine + ["taskkill", "/IM", "pictoraft.exe", "/F"])

    # The uninstaller, as the entry's QuietUninstallString starts it, removes everything.
    run(wine + [os.path.join(install, "Uninst0.exe"), "/SILENT"])
    deadline = time.monotonic() + 60
    while os.path.exists(install) and time.monotonic() < deadline:
        time.sleep(1)  # the uninstaller's copy finishes in the temporary folder
    check(not os.path.exists(install), f"the install folder remains: {os.listdir(install) if os.path.exists(install) else ''}")
    for name in ("pictoraft.lnk", "Readme.lnk", "Uninstall.lnk"):
        check(not files_named(drive, name), f"{name} remains")
    check(not [p for p in links["Readme.lnk"] if os.path.exists(os.path.dirname(p))],
          "the start-menu group remains")
    result = subprocess.run(wine + ["reg", "query", entry], capture_output=True, text=True)
    check(result.returncode != 0, "the entry in the list of installed programs remains")

    finish()
    print("pictoraft's installer installs and its uninstaller removes everything")


if __name__ == "__main__":
    main()
