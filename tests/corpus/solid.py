"""Archives in the solid layout (docs/solid-layout.md), their zstd frames made of raw blocks so
that every byte is known: the intact one the launcher must extract, and each way its layout or
stream can be wrong, which it must refuse."""
import struct
import zlib

from case_table import Case

STREAM_METHOD, MEMBER_METHOD, MEMBER_EXTRA_ID = 0x5A53, 0x5A4D, 0x535A
STREAM_NAME = "zipstart:solid"
ZSTD_MAGIC = 0xFD2FB528
EIGHT_BYTE_CONTENT_SIZE = 0xC0
WINDOW_128_KIB = 7 << 3
RAW_BLOCK_LIMIT = 128 * 1024
DOS_DATE_1980 = 0x21


def zstd_frame(content, window_descriptor=WINDOW_128_KIB):
    """One frame of raw blocks that states its content size."""
    frame = struct.pack("<IBBQ", ZSTD_MAGIC, EIGHT_BYTE_CONTENT_SIZE, window_descriptor, len(content))
    blocks = [content[at:at + RAW_BLOCK_LIMIT] for at in range(0, len(content), RAW_BLOCK_LIMIT)] or [b""]
    for index, block in enumerate(blocks):
        frame += (len(block) << 3 | (index == len(blocks) - 1)).to_bytes(3, "little") + block
    return frame


def _records(name, method, crc, compressed, uncompressed, offset, extra):
    encoded = name.encode()
    fields = struct.pack("<HHHHHIIIHH", 20, 0, method, 0, DOS_DATE_1980, crc, compressed, uncompressed, len(encoded),
                         len(extra))
    local = b"PK\x03\x04" + fields + encoded + extra
    central = (b"PK\x01\x02" + struct.pack("<H", 0x031E) + fields + struct.pack("<HHHII", 0, 0, 0, 0, offset) +
               encoded + extra)
    return local, central


def solid_zip(files, offsets=None, stream=None, frame=None, crcs=None):
    """files: [(name, bytes)], every one a member. By default the members lie back to back, the
    stream is their bytes and the frame holds the stream; each may be given instead."""
    stream = b"".join(data for _, data in files) if stream is None else stream
    frame = zstd_frame(stream) if frame is None else frame
    local, central = _records(STREAM_NAME, STREAM_METHOD, 0, len(frame), len(stream), 0, b"")
    archive, directory = bytearray(local + frame), bytearray(central)
    at = 0
    for index, (name, data) in enumerate(files):
        offset = offsets[index] if offsets else at
        crc = crcs[index] if crcs else zlib.crc32(data)
        extra = struct.pack("<HHQ", MEMBER_EXTRA_ID, 8, offset)
        local, central = _records(name, MEMBER_METHOD, crc, 0, len(data), len(archive), extra)
        archive += local
        directory += central
        at = offset + len(data)
    count = len(files) + 1
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(directory), len(archive), 0)
    return bytes(archive + directory + end)


def all_cases(probe):
    files = [("setup.exe", probe), ("lib/a.dll", b"MZ" + bytes(range(256)) * 700), ("readme.txt", b"read me\r\n" * 30)]
    stream = b"".join(data for _, data in files)
    second, third = len(probe), len(probe) + len(files[1][1])
    frame = zstd_frame(stream)
    rows = [
        ("solid-intact.zip", solid_zip(files), 0, "solid: intact"),
        ("solid-gap.zip", solid_zip(files, offsets=[0, second + 1, third + 1]), 1, "solid: a gap between two files"),
        ("solid-overlap.zip", solid_zip(files, offsets=[0, second - 1, third - 1]), 1, "solid: overlapping files"),
        ("solid-longer-stream.zip", solid_zip(files, stream=stream + b"more"), 1, "solid: a stream longer than listed"),
        ("solid-truncated.zip", solid_zip(files, frame=frame[:-100]), 1, "solid: a truncated stream"),
        ("solid-crc-middle.zip", solid_zip(files, crcs=[zlib.crc32(d) ^ (i == 1) for i, (_, d) in enumerate(files)]), 1,
         "solid: a CRC mismatch in the middle of the stream"),
        ("solid-window-256-mib.zip", solid_zip(files, frame=zstd_frame(stream, (28 - 10) << 3)), 1,
         "solid: a window above 128 MiB"),
        ("solid-bytes-after-frame.zip", solid_zip(files, frame=frame + b"tail"), 1, "solid: bytes after the frame"),
    ]
    return [Case(file, code, label, tree=files if code == 0 else [], data=data) for file, data, code, label in rows]
