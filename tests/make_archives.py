#!/usr/bin/python3
"""Writes the archives the end-to-end tests stamp into launchers.

usage: make_archives.py PROBE.exe PACKAGES_DIR OUTPUT_DIR
Every archive holds the probe program under the name the test starts, or a script that starts it,
or one of the Windows Installer packages in PACKAGES_DIR (installs.msi, refuses.msi); names and
contents are fixed so that a failing case can be rebuilt and opened by hand. A few archives are
also extracted by Python's zipfile, as the reference their extraction is compared with.
"""
import os
import random
import shutil
import sys
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def entry(name, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = method
    return info


def write(path, entries, probe):
    """entries: list of (name, data) where data None means the probe, and a name ending in '/'
    a directory entry."""
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            if name.endswith("/"):
                archive.writestr(entry(name, zipfile.ZIP_STORED), b"")
            else:
                archive.writestr(entry(name), probe if data is None else data)


# Starts the probe beside it with the script's arguments and ends with the probe's exit code.
SCRIPT = b'@echo off\r\n".\\setup.exe" %*\r\nexit /b %errorlevel%\r\n'


def read(path):
    with open(path, "rb") as file:
        return file.read()


# Folders of 100 characters each: three deep, an entry's name alone is longer than a plain path may
# be. Wine starts no program from such a path, so the program lies in the first of them.
DEEP = ["deep " + letter * 95 for letter in "abc"]


def basic_archives(probe, packages):
    return {
        "basic.zip": [("setup.exe", None), ("data/readme.txt", b"readme")],
        "nested.zip": [
            ("fonts/", b""),
            ("fonts/sans.ttf", b"font"),
            ("locale/de/LC_MESSAGES/app.mo", b"catalog"),
            ("resource/images/logo.png", b"png"),
            ("resource/app.dat", b"data" * 1000),
            ("setup.exe", None),
        ],
        "unicode.zip": [
            ("Gr\u00fc\u00dfe/\u00dcbersicht.txt", "Übersicht".encode()),
            ("\u65e5\u672c\u8a9e/\u03a9.txt", b"omega"),
            ("s\u00e9tup \u00e4\u00f6\u00fc.exe", None),
        ],
        "zip-slip.zip": [("setup.exe", None), ("../evil.txt", b"evil")],
        "subdir.zip": [("sub/setup.exe", None), ("sub dir/my setup.exe", None)],
        "deep.zip": [(DEEP[0] + "/setup.exe", None), ("./" + "/".join(DEEP) + "/./data/readme.txt", b"readme")],
        "directory-target.zip": [("setup.exe/", b""), ("setup.exe/inner.txt", b"x")],
        "not-a-program.zip": [("setup.exe", b"this is text, not a program")],
        "handover.zip": [("setup.exe", None), ("second.exe", None), ("data/readme.txt", b"readme")],
        "script.zip": [("setup.exe", None), ("sub dir/Install (1) & go.cmd", SCRIPT)],
        "package.zip": [("product.msi", read(os.path.join(packages, "installs.msi")))],
        "refusing-package.zip": [("setup/Product.MSI", read(os.path.join(packages, "refuses.msi")))],
    }


# Long enough to extract under Wine for a window to be seen and cancelled, small as an archive:
# files of 1 MiB that repeat a random 4 KiB block (which deflate shrinks well), each followed by
# small files, which cost the time of creating a file each.
SLOW_LARGE_FILES = 300
SLOW_SMALL_FILES_EACH = 20
SLOW_FILE_BLOCKS = 256


def slow_archive():
    block = random.Random(20).randbytes(4096)
    entries = [("setup.exe", None)]
    for number in range(SLOW_LARGE_FILES):
        entries.append((f"data/part{number:03}.bin", block * SLOW_FILE_BLOCKS))
        entries += [(f"data/{number:03}/small{small:02}.txt", b"small") for small in range(SLOW_SMALL_FILES_EACH)]
    return entries


# Archives that the extract mode's test compares, file by file, with what Python's zipfile writes
# from them into "<name without .zip>.tree/".
REFERENCE_TREES = ["nested.zip", "unicode.zip"]


def write_reference_tree(archive_path):
    tree = archive_path[:-len(".zip")] + ".tree"
    shutil.rmtree(tree, ignore_errors=True)
    with zipfile.ZipFile(archive_path) as archive:
        archive.extractall(tree)


def main(probe_path, packages, output_dir):
    os.makedirs(output_dir, exist_ok=True)
    probe = read(probe_path)
    for name, entries in basic_archives(probe, packages).items():
        write(os.path.join(output_dir, name), entries, probe)
    for name in REFERENCE_TREES:
        write_reference_tree(os.path.join(output_dir, name))
    write(os.path.join(output_dir, "slow.zip"), slow_archive(), probe)


if __name__ == "__main__":
    main(*sys.argv[1:])
