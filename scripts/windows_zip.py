#!/usr/bin/python3
"""Writes the Windows zip of zipstart: the given files in one folder, in the order given, each
with the time SOURCE_DATE_EPOCH and the same attributes wherever it is made, so that the same
files give the same bytes.

usage: windows_zip.py OUTPUT.zip FOLDER FILE...
"""
import os
import sys
import time
import zipfile

REGULAR_FILE_MODE = 0o100644


def main(output, folder, *files):
    stamp = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    with zipfile.ZipFile(output + ".partial", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in files:
            info = zipfile.ZipInfo(f"{folder}/{os.path.basename(path)}", max(stamp, (1980, 1, 1, 0, 0, 0)))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = REGULAR_FILE_MODE << 16
            info.create_system = 3  # the attributes are Unix ones
            with open(path, "rb") as data:
                archive.writestr(info, data.read())
    os.replace(output + ".partial", output)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
