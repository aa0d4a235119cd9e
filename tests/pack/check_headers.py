#!/usr/bin/python3
"""Reads an image with pefile, a reader independent of the packer, and prints what it finds
wrong: pefile's warnings, a CheckSum that does not match the file, base relocations or resources
it cannot read. Exits 1 when it printed anything.

usage: check_headers.py IMAGE.exe
"""
import sys

import pefile

# pefile guesses that an image made mostly of zero bytes was cut short; small images are.
ZERO_BYTES_GUESS = "Byte 0x00 makes up"


def problems(path):
    pe = pefile.PE(path)
    found = [warning for warning in pe.get_warnings() if not warning.startswith(ZERO_BYTES_GUESS)]
    if not pe.verify_checksum():
        found.append(f"CheckSum {pe.OPTIONAL_HEADER.CheckSum:#x}, computed {pe.generate_checksum():#x}")
    if not getattr(pe, "DIRECTORY_ENTRY_BASERELOC", None):
        found.append("no base relocations read")
    if not getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None):
        found.append("no resources read")
    return found


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = problems(sys.argv[1])
    for problem in found:
        print(problem)
    sys.exit(1 if found else 0)
