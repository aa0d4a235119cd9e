"""Archives whose records contradict each other where a reader that walks the local headers one
after another does not look: the central directory and a local header disagree on a field, a
central entry points at another entry's records, the end record misplaces the central directory,
or an entry's data inflates beyond the size both headers list."""
import zipfile
import zlib

import zip_layout as z
from archive_writer import DEFLATED, STORED, zip_bytes
from case_table import Case
from crafted import README, base_entries

def _edited(probe, edit):
    data = zip_bytes(base_entries(probe))
    edit(data, {e.name.decode(): e for e in z.entries(data)})
    return data


def _flip32(data, at, mask=1):
    z.put32(data, at, z.u32(data, at) ^ mask)


def header_cases(probe):
    rows = [
        ("central-crc-differs.zip", "central CRC differs from the local one (the data matches the local one)",
         lambda d, e: _flip32(d, e["data/table.bin"].central + z.CENTRAL_CRC)),
        ("central-crc-differs-deflated.zip", "central CRC differs from the local one, deflated target",
         lambda d, e: _flip32(d, e["setup.exe"].central + z.CENTRAL_CRC)),
        ("central-offset-other-header.zip", "a central entry points at another entry's local header",
         lambda d, e: z.put32(d, e["data/readme.txt"].central + z.CENTRAL_LOCAL_OFFSET, e["data/table.bin"].local)),
        ("central-offset-other-data.zip", "a central entry points into another entry's data",
         lambda d, e: z.put32(d, e["data/readme.txt"].central + z.CENTRAL_LOCAL_OFFSET, e["setup.exe"].data_start + 16)),
        ("central-method-differs.zip", "central method deflated, local method stored",
         lambda d, e: z.put16(d, e["data/table.bin"].central + z.CENTRAL_METHOD, zipfile.ZIP_DEFLATED)),
        ("central-flags-differ.zip", "central flags differ from the local ones",
         lambda d, e: z.put16(d, e["setup.exe"].central + z.CENTRAL_FLAGS, 0x0800)),
        ("local-flags-differ.zip", "local flags differ from the central ones",
         lambda d, e: z.put16(d, e["data/readme.txt"].local + z.LOCAL_FLAGS, 0x0800)),
    ]
    return [Case(file, 1, label, data=bytes(_edited(probe, edit))) for file, label, edit in rows]


def end_record_cases(probe):
    """The central directory's offset or size in the end record moved by one byte either way."""
    cases = []
    for field, name in ((z.END_CENTRAL_OFFSET, "offset"), (z.END_CENTRAL_SIZE, "size")):
        for delta in (1, -1):
            data = zip_bytes(base_entries(probe))
            end = z.end_record(data)
            z.put32(data, end + field, z.u32(data, end + field) + delta)
            cases.append(Case("end-directory-%s%+d.zip" % (name, delta), 1,
                              "end record: central directory %s %+d" % (name, delta), data=bytes(data)))
    return cases


def inflation_case(probe):
    """1 MiB of zeros that both headers list as 1000 bytes, with the CRC of the 1000 bytes."""
    listed = 1000
    data = zip_bytes([("setup.exe", probe, DEFLATED), ("data/zeros.bin", bytes(1 << 20), DEFLATED),
                      ("data/readme.txt", README, STORED)])
    e = z.entry(data, "data/zeros.bin")
    for at in (e.local + z.LOCAL_SIZE, e.central + z.CENTRAL_SIZE):
        z.put32(data, at, listed)
    for at in (e.local + z.LOCAL_CRC, e.central + z.CENTRAL_CRC):
        z.put32(data, at, zlib.crc32(bytes(listed)))
    return Case("inflates-beyond-listed.zip", 1, "deflated data inflates beyond the size both headers list",
                data=bytes(data))


def all_cases(probe):
    return header_cases(probe) + end_record_cases(probe) + [inflation_case(probe)]
