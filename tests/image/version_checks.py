"""The version resource as the launcher ships it: version 1.0.0.1 in the fixed part, no flags (a
setup is no private or special build of its author's), and one German/Unicode string table of
exactly eight strings. A release changes the numbers here on purpose."""
from report import Row

VERSION_TEXT = "1.0.0.1"
VERSION_MS, VERSION_LS = 0x0001_0000, 0x0000_0001
VOS_NT_WINDOWS32 = 0x40004

FIXED = (
    ("Signature", 0xFEEF04BD),
    ("FileVersionMS", VERSION_MS),
    ("FileVersionLS", VERSION_LS),
    ("ProductVersionMS", VERSION_MS),
    ("ProductVersionLS", VERSION_LS),
    ("FileFlagsMask", 0x3F),
    ("FileFlags", 0),
    ("FileOS", VOS_NT_WINDOWS32),
    ("FileType", 0),
    ("FileSubtype", 0),
)

STRING_TABLE = "040704b0"  # German, UTF-16
# Strings whose value is fixed; the others only have to be there and say something.
FIXED_STRINGS = {"FileVersion": VERSION_TEXT, "ProductVersion": VERSION_TEXT}
STRINGS = ("CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
           "OriginalFilename", "ProductName", "ProductVersion")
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
    found.append(Row("version translation", TRANSLATION, translation))
    return found
