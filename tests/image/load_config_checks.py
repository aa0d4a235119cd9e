"""The load configuration: present, pointed at by the header, and with dependent-load flags that
make Windows 10 1607 and later resolve the static imports from System32 alone."""
import struct

import pefile

from report import Row

LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
# Where DependentLoadFlags (a WORD) lies in IMAGE_LOAD_CONFIG_DIRECTORY32 and ...64.
DEPENDENT_LOAD_FLAGS_AT = {pefile.OPTIONAL_HEADER_MAGIC_PE: 54, pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS: 78}


def rows(image):
    pe = image.pe
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG"]]
    if directory.VirtualAddress == 0:
        return [Row("load configuration directory filled", True, False)]
    flags_at = DEPENDENT_LOAD_FLAGS_AT[pe.OPTIONAL_HEADER.Magic]
    size = struct.unpack("<I", pe.get_data(directory.VirtualAddress, 4))[0]
    flags = struct.unpack("<H", pe.get_data(directory.VirtualAddress + flags_at, 2))[0]
    return [
        # Windows reads the structure only when the directory and the structure agree on its size.
        Row("load configuration size (directory, structure)", directory.Size, size),
        Row("load configuration holds the dependent-load flags", True, size >= flags_at + 2),
        Row("dependent-load flags", hex(LOAD_LIBRARY_SEARCH_SYSTEM32), hex(flags)),
    ]
