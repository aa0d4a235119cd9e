"""ZIP archives written field by field, for the layouts other writers produce and zipfile cannot:
data descriptors without their signature, a host byte in "version needed", Zip64 blocks with
fields the header does not defer, names in code page 437, extra blocks of any kind, and data
compressed elsewhere (LZMA from 7z)."""
import struct
import zlib
from dataclasses import dataclass

DEFERRED = 0xFFFFFFFF
DESCRIPTOR_FLAG = 0x08
DESCRIPTOR_SIGNATURE = b"PK\x07\x08"


@dataclass
class RawEntry:
    name: bytes
    content: bytes  # what the entry extracts to
    stored: bytes = None  # its data as stored; None: `content`, method 0
    method: int = 0
    flags: int = 0
    version_needed: int = 20
    extra: bytes = b""  # further extra blocks, in both headers
    descriptor: str = ""  # "", "signed" or "unsigned"
    zip64: bool = False  # sizes deferred to Zip64 blocks; the central one also holds the offset
    spare_zip64_field: bool = False  # 8 more bytes in the local Zip64 block than the header defers

    def data(self):
        return self.content if self.stored is None else self.stored


def block(block_id, data):
    return struct.pack("<HH", block_id, len(data)) + data


def unicode_path_block(stored_name, utf8_name):
    """The Unicode path block WinZip and Info-ZIP add to a name stored in a code page."""
    return block(0x7075, b"\x01" + struct.pack("<I", zlib.crc32(stored_name)) + utf8_name)


def _local_header(entry):
    data = entry.data()
    streamed = bool(entry.descriptor)
    crc, compressed, size = (0, 0, 0) if streamed else (zlib.crc32(entry.content), len(data), len(entry.content))
    extra = entry.extra
    if entry.zip64:
        spare = b"\0" * 8 if entry.spare_zip64_field else b""
        extra = block(1, struct.pack("<QQ", size, compressed) + spare) + extra
        compressed = size = DEFERRED
    flags = entry.flags | (DESCRIPTOR_FLAG if streamed else 0)
    return struct.pack("<4sHHHHHIIIHH", b"PK\x03\x04", entry.version_needed, flags, entry.method, 0, 0x21, crc,
                       compressed, size, len(entry.name), len(extra)) + entry.name + extra


def _descriptor(entry):
    if not entry.descriptor:
        return b""
    width = "Q" if entry.zip64 else "I"
    fields = struct.pack("<I" + width * 2, zlib.crc32(entry.content), len(entry.data()), len(entry.content))
    return (DESCRIPTOR_SIGNATURE if entry.descriptor == "signed" else b"") + fields


def _central_record(entry, offset):
    data = entry.data()
    compressed, size, extra = len(data), len(entry.content), entry.extra
    if entry.zip64:
        # Commons Compress writes both sizes and the offset, though only the sizes are deferred.
        extra = block(1, struct.pack("<QQQ", size, compressed, offset)) + extra
        compressed = size = DEFERRED
    flags = entry.flags | (DESCRIPTOR_FLAG if entry.descriptor else 0)
    return struct.pack("<4sHHHHHHIIIHHHHHII", b"PK\x01\x02", 0x0314, entry.version_needed, flags, entry.method, 0,
                       0x21, zlib.crc32(entry.content), compressed, size, len(entry.name), len(extra), 0, 0, 0, 0,
                       offset) + entry.name + extra


def archive(entries):
    out, offsets = bytearray(), []
    for entry in entries:
        offsets.append(len(out))
        out += _local_header(entry) + entry.data() + _descriptor(entry)
    directory = len(out)
    for entry, offset in zip(entries, offsets):
        out += _central_record(entry, offset)
    out += struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, len(entries), len(entries), len(out) - directory, directory,
                       0)
    return bytes(out)
