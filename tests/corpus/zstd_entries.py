"""Archives with zstd entries (method 93), their frames written by the zstd program: intact ones
that must extract exactly, and every way such an entry can be damaged or lie about its data."""
import subprocess
import zlib

import zip_layout as z
from archive_writer import DEFLATED, STORED, files_of, zip_bytes
from case_table import Case

ZSTD = 93
ZSTD_VERSION_NEEDED = 63
LOCAL_METHOD, LOCAL_VERSION, CENTRAL_VERSION = 8, 4, 6
README = b"readme text\r\n" * 400


def frame(data, *options):
    """One zstd frame of `data`, without a checksum; from a pipe, so without its content size."""
    return subprocess.run(["zstd", "-q", "-c", "--no-check", *options], input=data, capture_output=True,
                          check=True).stdout


def with_zstd_entries(probe, entries):
    """An archive of the probe (deflated) and `entries` (name, content, frame bytes), each written
    as a stored entry of its frame and then relabelled: method 93, the content's CRC and size."""
    data = zip_bytes([("setup.exe", probe, DEFLATED)] + [(name, packed, STORED) for name, _, packed in entries])
    for name, content, _ in entries:
        e = z.entry(data, name)
        for header, method_at, version_at, crc_at, size_at in (
                (e.local, LOCAL_METHOD, LOCAL_VERSION, z.LOCAL_CRC, z.LOCAL_SIZE),
                (e.central, z.CENTRAL_METHOD, CENTRAL_VERSION, z.CENTRAL_CRC, z.CENTRAL_SIZE)):
            z.put16(data, header + method_at, ZSTD)
            z.put16(data, header + version_at, ZSTD_VERSION_NEEDED)
            z.put32(data, header + crc_at, zlib.crc32(content))
            z.put32(data, header + size_at, len(content))
    return data


def all_cases(probe):
    readme = frame(README, "-19")
    two_frames = frame(README[:1000]) + frame(README[1000:])
    intact = [("data/readme.txt", README, readme), ("data/two-frames.txt", README, two_frames),
              ("data/empty.txt", b"", frame(b""))]
    damaged = [
        ("zstd-cut.zip", [("data/readme.txt", README, readme[:-3])], "zstd: a frame that ends early"),
        ("zstd-trailing.zip", [("data/readme.txt", README, readme + b"\0\0\0\0")], "zstd: bytes after the frame"),
        ("zstd-bad-magic.zip", [("data/readme.txt", README, b"\0" + readme[1:])], "zstd: no frame at all"),
        ("zstd-crc.zip", [("data/readme.txt", README[:-1] + b"?", readme)], "zstd: the CRC of other data"),
        ("zstd-longer.zip", [("data/readme.txt", README[:-10], readme)], "zstd: more data than listed"),
        ("zstd-shorter.zip", [("data/readme.txt", README + b"more", readme)], "zstd: less data than listed"),
        # From a pipe the program cannot shrink the window to the data: the header asks for 16 MiB.
        ("zstd-window.zip", [("data/readme.txt", README, frame(README, "--zstd=wlog=24"))],
         "zstd: a 16 MiB window, more than an entry may use"),
    ]
    cases = [Case("intact-zstd.zip", 0, "intact: zstd entries, one and two frames, an empty one",
                  tree=files_of([("setup.exe", probe, DEFLATED)] + [(n, c, ZSTD) for n, c, _ in intact]),
                  data=bytes(with_zstd_entries(probe, intact)))]
    cases += [Case(file, 1, label, data=bytes(with_zstd_entries(probe, entries))) for file, entries, label in damaged]
    return cases
