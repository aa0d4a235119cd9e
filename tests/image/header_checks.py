"""The PE headers: a 32-bit GUI program for Windows 7 and later, relocatable, hardened, with
small stack and heap reservations, page-aligned sections and no link date."""
import pefile

from report import Row

DLL_CHARACTERISTICS = ("IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE",
                       "IMAGE_DLLCHARACTERISTICS_NX_COMPAT",
                       "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE")

# (row, what to read, expected); numbers are compared as hex text so that a failure reads well.
FIELDS = (
    ("machine", lambda pe: pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]),
    ("optional header magic (PE32)", lambda pe: pe.OPTIONAL_HEADER.Magic, pefile.OPTIONAL_HEADER_MAGIC_PE),
    ("subsystem", lambda pe: pe.OPTIONAL_HEADER.Subsystem,
     pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]),
    ("major subsystem version", lambda pe: pe.OPTIONAL_HEADER.MajorSubsystemVersion, 6),
    ("minor subsystem version", lambda pe: pe.OPTIONAL_HEADER.MinorSubsystemVersion, 0),
    ("major OS version", lambda pe: pe.OPTIONAL_HEADER.MajorOperatingSystemVersion, 6),
    ("minor OS version", lambda pe: pe.OPTIONAL_HEADER.MinorOperatingSystemVersion, 0),
    ("stack reserve", lambda pe: pe.OPTIONAL_HEADER.SizeOfStackReserve, 0x100000),
    ("stack commit", lambda pe: pe.OPTIONAL_HEADER.SizeOfStackCommit, 0x1000),
    ("heap reserve", lambda pe: pe.OPTIONAL_HEADER.SizeOfHeapReserve, 0x100000),
    ("heap commit", lambda pe: pe.OPTIONAL_HEADER.SizeOfHeapCommit, 0x1000),
    # Page-aligned sections in the file: Wine then maps the image instead of reading it whole, which
    # for a large payload is most of the start-up.
    ("file alignment", lambda pe: pe.OPTIONAL_HEADER.FileAlignment, 0x1000),
    ("link time stamp", lambda pe: pe.FILE_HEADER.TimeDateStamp, 0),
    ("resource directory time stamp", lambda pe: pe.DIRECTORY_ENTRY_RESOURCE.struct.TimeDateStamp, 0),
)


def _relocation_rows(pe):
    sections = [section.Name.rstrip(b"\0").decode() for section in pe.sections]
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    stripped = pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"]
    return [
        Row(".reloc section present", True, ".reloc" in sections),
        Row("base relocation directory filled", True, directory.Size > 0),
        Row("relocations-stripped flag clear", True, not stripped),
    ]


def rows(image):
    pe = image.pe
    found = [Row(name, hex(expected), hex(read(pe))) for name, read, expected in FIELDS]
    for flag in DLL_CHARACTERISTICS:
        is_set = pe.OPTIONAL_HEADER.DllCharacteristics & pefile.DLL_CHARACTERISTICS[flag]
        found.append(Row(flag, "set", "set" if is_set else "clear"))
    return found + _relocation_rows(pe)
