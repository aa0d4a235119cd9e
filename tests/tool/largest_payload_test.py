#!/usr/bin/python3
"""The largest setup pack accepts, run on the 32-bit product image: an archive just under pack's
limit (1 GiB), which the launcher maps whole into its 32-bit address space beside the system's
DLLs, heaps and stacks. The program it starts must see the large file whole, and nothing may be
left in TEMP. Prints how long the run took.

usage: largest_payload_test.py --packer ZIPSTART --stub LAUNCHER.exe --probe PROBE.exe
                               --run-launcher RUN-LAUNCHER.exe --wine-run WINE-RUN.sh
Ends with "N passed, M failed"; exits 1 if anything failed.
"""
import argparse
import os
import sys
import tempfile
import time
import zipfile
import zlib

from packed_run_test import TARGET, pack, report_lines, run_packed
from packing import Report, read_bytes

LIMIT = 1 << 30
# Room below the limit for the probe and the archive's records.
MARGIN = 8 << 20
BLOCK = os.urandom(1 << 20)
LARGE_NAME = "large.bin"


def write_largest_archive(path, probe):
    """Stored entries, so the archive is as large as its files; returns the large file's size and CRC."""
    size = LIMIT - MARGIN - len(probe)
    crc = 0
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr(TARGET, probe)
        with archive.open(zipfile.ZipInfo(LARGE_NAME, (2024, 5, 1, 12, 0, 0)), "w", force_zip64=True) as large:
            left = size
            while left:
                piece = BLOCK[:min(left, len(BLOCK))]
                large.write(piece)
                crc = zlib.crc32(piece, crc)
                left -= len(piece)
    return size, crc


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("--packer", "--stub", "--probe", "--run-launcher", "--wine-run"):
        parser.add_argument(option, required=True)
    arguments = parser.parse_args()
    report = Report()
    row = "largest payload"
    with tempfile.TemporaryDirectory(prefix="zipstart-largest-payload-") as root:
        archive = os.path.join(root, "app.zip")
        size, crc = write_largest_archive(archive, read_bytes(arguments.probe))
        report.check(f"{row}: archive under the limit", os.path.getsize(archive) < LIMIT)
        image = os.path.join(root, "Setup.exe")
        if pack(report, row, arguments, archive, image):
            os.remove(archive)
            started = time.monotonic()
            code, report_path, temp = run_packed(arguments, image, os.path.join(root, "run"))
            seconds = time.monotonic() - started
            print(f"{row}: {os.path.getsize(image) / (1 << 20):.0f} MiB image started, extracted and removed "
                  f"in {seconds:.1f} s")
            report.equal(f"{row}: launcher exit code", "0", code)
            contents = [value for key, value in report_lines(report_path) if key == "file-content"] \
                if os.path.exists(report_path) else []
            report.check(f"{row}: the program sees the large file whole",
                         f"{size} {crc:08x} {LARGE_NAME}" in contents, f"probe's files: {contents}")
            report.equal(f"{row}: left in TEMP", [], os.listdir(temp))
    return report.finish()


if __name__ == "__main__":
    sys.exit(main())
