"""The version resource: the tree's version in the fixed part and in one German/Unicode string
table, with the build's identity as its private build string."""
import os
import re

from report import Row

with open(os.path.join(os.path.dirname(__file__), "..", "..", "VERSION"), encoding="ascii") as version_file:
    VERSION = version_file.readline().strip()
MAJOR, MINOR, PATCH = (int(part) for part in VERSION.split("."))
VERSION_MS, VERSION_LS = MAJOR << 16 | MINOR, PATCH << 16
VOS_NT_WINDOWS32 = 0x40004
VS_FF_PRIVATEBUILD = 0x8

FIXED = (
    ("Signature", 0xFEEF04BD),
    ("FileVersionMS", VERSION_MS),
    ("FileVersionLS", VERSION_LS),
    ("ProductVersionMS", VERSION_MS),
    ("ProductVersionLS", VERSION_LS),
    ("FileFlagsMask", 0x3F),
    ("FileFlags", VS_FF_PRIVATEBUILD),
    ("FileOS", VOS_NT_WINDOWS32),
    ("FileType", 0),
    ("FileSubtype", 0),
)

STRING_TABLE = "040704b0"  # German, UTF-16
# Strings whose value is fixed; the others only have to be there and say something.
FIXED_STRINGS = {"FileVersion": f"{VERSION}.0", "ProductVersion": f"{VERSION}.0"}
STRINGS = ("CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
           "OriginalFilename", "PrivateBuild", "ProductName", "ProductVersion")
# Versions only: nothing of the time or the machine of the build.
IDENTITY = re.compile(rf"zipstart {re.escape(VERSION)} \(Boost [0-9.]+, POCO [0-9.]+, zlib [0-9.]+, zstd [0-9.]+\)")
TRANSLATION = [(0x0407, 0x04B0)]


def _blocks(pe):
    tables, translations = [], []
    for file_info in getattr(pe, "FileInfo", []):
        for block in file_info:
            for table in getattr(block, "StringTable", []):
                tables.append((table.LangID.decode(), {key.decode(): value.decode()
                                                       for key, value in table.entries.items()}))
            for var in getattr(block, "Var", []):
                for pair in var.entry.get(b"Translation", "").split():
                    translations.append(int(pair, 16))
    return tables, list(zip(translations[0::2], translations[1::2]))


def rows(image):
    pe = image.pe
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return [Row("version resource parsed", True, False)]
    fixed = pe.VS_FIXEDFILEINFO[0]
    found = [Row(f"version {field}", hex(expected), hex(getattr(fixed, field))) for field, expected in FIXED]
    tables, translation = _blocks(pe)
    found.append(Row("version string tables", [STRING_TABLE], [name for name, _ in tables]))
    strings = dict(tables[0][1]) if tables else {}
    found.append(Row("version string names", sorted(STRINGS), sorted(strings)))
    for name in STRINGS:
        want = FIXED_STRINGS.get(name, "not empty")
        got = strings.get(name, "missing")
        if name not in FIXED_STRINGS and got not in ("missing", ""):
            got = "not empty"
        found.append(Row(f"version string {name}", want, got))
    identity = strings.get("PrivateBuild", "missing")
    found.append(Row("version string PrivateBuild, the build identity", IDENTITY.pattern,
                     IDENTITY.pattern if IDENTITY.fullmatch(identity) else identity))
    found.append(Row("version translation", TRANSLATION, translation))
    return found
