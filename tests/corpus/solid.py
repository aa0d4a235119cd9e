"""Archives in the solid layout (docs/solid-layout.md), their zstd frames made of raw blocks so
that every byte is known: the intact one the launcher must extract, and each way its layout or
stream can be wrong, which it must refuse."""
import struct
import zlib

from case_table import Case

STREAM_METHOD, MEMBER_METHOD = 0x5A53, 0x5A4D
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


def _records(name, method, crc, compressed, uncompressed, offset):
    encoded = name.encode()
    fields = struct.pack("<HHHHHIIIHH", 20, 0, method, 0, DOS_DATE_1980, crc, compressed, uncompressed, len(encoded), 0)
    local = b"PK\x03\x04" + fields + encoded
    central = b"PK\x01\x02" + struct.pack("<H", 0x031E) + fields + struct.pack("<HHHII", 0, 0, 0, 0, offset) + encoded
    return local, central


def solid_zip(files, stream=None, frame=None, crcs=None, member_header=0):
    """files: [(name, bytes)], every one a member: a central record only, pointing at the local
    header at `member_header` (the stream's at 0). By default the stream is the files' bytes back
    to back and the frame holds the stream; each may be given instead."""
    stream = b"".join(data for _, data in files) if stream is None else stream
    frame = zstd_frame(stream) if frame is None else frame
    local, central = _records(STREAM_NAME, STREAM_METHOD, 0, len(frame), len(stream), 0)
    archive, directory = bytearray(local + frame), bytearray(central)
    for index, (name, data) in enumerate(files):
        crc = crcs[index] if crcs else zlib.crc32(data)
        directory += _records(name, MEMBER_METHOD, crc, 0, len(data), member_header)[1]
    count = len(files) + 1
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(directory), len(archive), 0)
    return bytes(archive + directory + end)


def all_cases(probe):
    files = [("setup.exe", probe), ("lib/a.dll", b"MZ" + bytes(range(256)) * 700), ("readme.txt", b"read me\r\n" * 30)]
    stream = b"".join(data for _, data in files)
    frame = zstd_frame(stream)
    rows = [
        ("solid-intact.zip", solid_zip(files), 0, "solid: intact"),
        ("solid-longer-stream.zip", solid_zip(files, stream=stream + b"more"), 1,
         "solid: a stream longer than listed (bytes of no file)"),
        ("solid-shorter-stream.zip", solid_zip(files, stream=stream[:-1]), 1,
         "solid: a stream shorter than listed (a file past its end)"),
        ("solid-member-elsewhere.zip", solid_zip(files, member_header=1), 1,
         "solid: a file that points elsewhere than the stream's header"),
        ("solid-truncated.zip", solid_zip(files, frame=frame[:-100]), 1, "solid: a truncated stream"),
        ("solid-crc-middle.zip", solid_zip(files, crcs=[zlib.crc32(d) ^ (i == 1) for i, (_, d) in enumerate(files)]), 1,
         "solid: a CRC mismatch in the middle of the stream"),
        ("solid-window-256-mib.zip", solid_zip(files, frame=zstd_frame(stream, (28 - 10) << 3)), 1,
         "solid: a window above 128 MiB"),
        ("solid-bytes-after-frame.zip", solid_zip(files, frame=frame + b"tail"), 1, "solid: bytes after the frame"),
    ]
    return [Case(file, code, label, tree=files if code == 0 else [], data=data) for file, data, code, label in rows]
