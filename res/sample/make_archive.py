#!/usr/bin/python3
"""Packs the sample payload: the probe program as setup.exe plus the files below a folder.

usage: make_archive.py OUTPUT.zip PROBE.exe FILES_DIR
Entries get a fixed time stamp and a sorted order, so the archive is the same on every build.
"""
import os
import sys
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)


def add(archive, name, data):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def main(output, probe, files_dir):
    with zipfile.ZipFile(output + ".tmp", "w") as archive:
        with open(probe, "rb") as program:
            add(archive, "setup.exe", program.read())
        for root, dirs, files in os.walk(files_dir):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(root, name)
                with open(path, "rb") as data:
                    add(archive, os.path.relpath(path, files_dir).replace(os.sep, "/"), data.read())
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main(*sys.argv[1:])
