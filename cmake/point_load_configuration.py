#!/usr/bin/python3
"""Points a linked image's load-configuration directory at its `_load_config_used` structure,
which Debian 12's ld (binutils 2.40) links in but does not point the directory at. The symbol's
address comes from the link map, since the image itself carries no symbols.

usage: point_load_configuration.py IMAGE MAP
"""
import array
import re
import struct
import sys

LOAD_CONFIG_DIRECTORY = 10
# i686 names C symbols with a leading underscore.
SYMBOL = re.compile(rb"^\s+0x([0-9a-fA-F]+)\s+_?_load_config_used\s*$", re.MULTILINE)


def symbol_address(map_path):
    with open(map_path, "rb") as link_map:
        found = SYMBOL.findall(link_map.read())
    if len(found) != 1:
        sys.exit(f"{map_path}: {len(found)} definitions of _load_config_used, expected one")
    return int(found[0], 16)


def pe_checksum(image, checksum_at):
    """The checksum Windows computes for an image: its 16-bit words summed with end-around carry,
    the checksum field read as zero, plus the file's length."""
    data = image[:checksum_at] + bytes(4) + image[checksum_at + 4:]
    if len(data) % 2:
        data += bytes(1)
    words = array.array("H", bytes(data))
    if sys.byteorder != "little":
        words.byteswap()
    total = sum(words)
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + len(image)) & 0xFFFFFFFF


def file_offset(image, rva, sections_at, section_count):
    for i in range(section_count):
        header = sections_at + 40 * i
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", image, header + 8)
        if virtual_address <= rva < virtual_address + min(virtual_size, raw_size):
            return raw_pointer + rva - virtual_address
    sys.exit(f"RVA {rva:#x} lies in no section's file data")


def main(image_path, map_path):
    with open(image_path, "rb") as file:
        image = bytearray(file.read())
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    section_count = struct.unpack_from("<H", image, pe + 6)[0]
    optional_size = struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    if magic == 0x10B:
        image_base, directory_count_at = struct.unpack_from("<I", image, optional + 28)[0], optional + 92
    elif magic == 0x20B:
        image_base, directory_count_at = struct.unpack_from("<Q", image, optional + 24)[0], optional + 108
    else:
        sys.exit(f"{image_path}: not a PE32 or PE32+ image")
    if struct.unpack_from("<I", image, directory_count_at)[0] <= LOAD_CONFIG_DIRECTORY:
        sys.exit(f"{image_path}: no load-configuration directory entry")
    checksum_at = optional + 64
    checksum = struct.unpack_from("<I", image, checksum_at)[0]
    if checksum not in (0, pe_checksum(image, checksum_at)):
        sys.exit(f"{image_path}: its checksum is not the one this script would compute")

    rva = symbol_address(map_path) - image_base
    size = struct.unpack_from("<I", image, file_offset(image, rva, optional + optional_size, section_count))[0]
    entry = directory_count_at + 4 + 8 * LOAD_CONFIG_DIRECTORY
    current = struct.unpack_from("<II", image, entry)
    if current not in ((0, 0), (rva, size)):
        sys.exit(f"{image_path}: the load-configuration directory points elsewhere already: {current}")
    struct.pack_into("<II", image, entry, rva, size)
    if checksum:
        struct.pack_into("<I", image, checksum_at, pe_checksum(image, checksum_at))
    with open(image_path, "r+b") as file:
        file.write(image)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
