"""Where the records of a small, well-formed archive lie, and in-place edits of their fields.

Only for archives this corpus writes itself: no ZIP64 end record, no comment that holds an end
record signature.
"""
import struct

LOCAL = b"PK\x03\x04"
CENTRAL = b"PK\x01\x02"
END = b"PK\x05\x06"

# Field offsets inside each record.
LOCAL_FLAGS, LOCAL_CRC, LOCAL_COMPRESSED, LOCAL_SIZE, LOCAL_NAME_LENGTH = 6, 14, 18, 22, 26
CENTRAL_FLAGS, CENTRAL_METHOD, CENTRAL_CRC, CENTRAL_SIZE, CENTRAL_LOCAL_OFFSET = 8, 10, 16, 24, 42
END_TOTAL, END_CENTRAL_SIZE, END_CENTRAL_OFFSET, END_COMMENT_LENGTH = 10, 12, 16, 20


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def put16(data, at, value):
    struct.pack_into("<H", data, at, value & 0xFFFF)


def put32(data, at, value):
    struct.pack_into("<I", data, at, value & 0xFFFFFFFF)


def end_record(data):
    return data.rindex(END)


def central_directory(data):
    return u32(data, end_record(data) + END_CENTRAL_OFFSET)


class Entry:
    """One entry: its central record, its local header and the end of that header."""

    def __init__(self, data, central):
        self.central = central
        self.name = bytes(data[central + 46:central + 46 + u16(data, central + 28)])
        self.local = u32(data, central + CENTRAL_LOCAL_OFFSET)
        name_length = u16(data, self.local + LOCAL_NAME_LENGTH)
        self.data_start = self.local + 30 + name_length + u16(data, self.local + LOCAL_NAME_LENGTH + 2)
        self.local_name = slice(self.local + 30, self.local + 30 + name_length)
        self.central_end = central + 46 + sum(u16(data, central + at) for at in (28, 30, 32))


def entries(data):
    result, at, stop = [], central_directory(data), end_record(data)
    while at < stop:
        result.append(Entry(data, at))
        at = result[-1].central_end
    return result


def entry(data, name):
    return next(e for e in entries(data) if e.name == name.encode())


def record_ranges(data):
    """(begin, end) of every header, name and extra field and of the central directory and end
    record: where damage changes the structure rather than one file's bytes."""
    ranges = [(e.local, e.data_start) for e in entries(data)]
    ranges.append((central_directory(data), len(data)))
    return ranges
