"""`pack --compress solid`: the listing any ZIP reader sees, the stream's order, the same bytes
whatever the number of zstd's workers, the options pack refuses and what inspect says of it."""
import io
import zipfile

from inspection import items
from packing import ARCHIVE_ID, payload, read_bytes
from workspace import APP_FILES, check_refusal, packed

STREAM_METHOD, MEMBER_METHOD, X86_MEMBER_METHOD = 0x5A53, 0x5A4D, 0x5A58
STREAM_NAME = "zipstart:solid"
# The headers of an i386 program: the DOS header pointing at the signature, then the machine field.
X86_HEADERS = b"MZ" + bytes(0x3A) + (0x40).to_bytes(4, "little") + b"PE\0\0" + (0x14C).to_bytes(2, "little")
# Files of two kinds, named so that the stream's order differs from the names' order; one of them
# x86 code, the others only starting as a program does.
SOLID_FILES = dict(APP_FILES, **{
    "lib/b.dll": X86_HEADERS + b"\xe8\x10\0\0\0 calls" * 300,
    "lib/A.DLL": b"MZ library a " * 300,
    "a.dll": b"MZ library top " * 300,
    "empty.txt": b"",
})


def solid_listing(image):
    return zipfile.ZipFile(io.BytesIO(payload(image, ARCHIVE_ID))).infolist()


def check_solid(report, work):
    app = work.input("solid-app", files=SOLID_FILES)
    result, output = work.pack(app, "--run", "setup.exe", "--compress", "solid")
    if not packed(report, "solid: pack", result, output):
        return
    entries = solid_listing(output)
    members = [entry for entry in entries if entry.compress_type in (MEMBER_METHOD, X86_MEMBER_METHOD)]
    files = {name: data for name, data in SOLID_FILES.items() if data}
    report.equal("solid: members, in the stream's order",
                 ["data.bin", "Z\u00fcrich-\u03a9-\u65e5.cmd", "a.dll", "lib/A.DLL", "lib/b.dll", "setup.exe",
                  "product.msi", "a/b/c/deep.txt", "docs/readme.txt"],
                 [entry.filename for entry in members])
    report.equal("solid: only x86 code filtered", ["lib/b.dll"],
                 [entry.filename for entry in members if entry.compress_type == X86_MEMBER_METHOD])
    report.equal("solid: each member's size and CRC-32",
                 {name: (len(data), zipfile.crc32(data)) for name, data in files.items()},
                 {entry.filename: (entry.file_size, entry.CRC) for entry in members})
    report.equal("solid: one stream entry", [STREAM_NAME],
                 [entry.filename for entry in entries if entry.compress_type == STREAM_METHOD])
    report.equal("solid: folders and empty files stored", ["docs/empty/", "empty.txt"],
                 sorted(entry.filename for entry in entries if entry.compress_type == zipfile.ZIP_STORED))
    check_workers(report, work, app, read_bytes(output))
    check_inspect_solid(report, work, output)
    for row, options, fragments in (
            ("an unknown method", ("--compress", "lzma"), ["--compress", "lzma"]),
            ("level 0", ("--compress", "solid", "--level", "0"), ["--level for solid", "1 to 22"]),
            ("level 23", ("--compress", "solid", "--level", "23"), ["--level for solid", "1 to 22"])):
        refused, _ = work.pack(app, "--run", "setup.exe", *options)
        check_refusal(report, f"solid: refuses {row}", refused, fragments)


def check_workers(report, work, app, expected):
    for workers in ("1", "3"):
        result, output = work.pack(app, "--run", "setup.exe", "--compress", "solid",
                                   extra_env={"ZIPSTART_PACK_THREADS": workers})
        if packed(report, f"solid: {workers} workers", result, output):
            report.check(f"solid: {workers} workers give the same bytes", read_bytes(output) == expected, "they differ")


def check_inspect_solid(report, work, output):
    shown = work.inspect(output)
    report.equal("solid inspect: exit code", 0, shown.code)
    found = items(shown.out)
    stream = solid_listing(output)
    member_bytes = sum(entry.file_size for entry in stream if entry.compress_type in (MEMBER_METHOD, X86_MEMBER_METHOD))
    report.check("solid inspect: the stream's line", found.get("solid stream", "").endswith(
        f"decoding to {member_bytes} bytes of 9 files"), found.get("solid stream"))
    report.check("solid inspect: the filtered code among the methods", "solid x86 1" in found.get("methods", ""),
                 found.get("methods"))
    report.check("solid inspect: what deflate would take", found.get("deflate would be", "").endswith("bytes)"),
                 shown.out)
