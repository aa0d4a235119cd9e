"""Hostile archives made with zipfile and byte-level edits: every way an archive can be
damaged, mislabelled or aimed outside the working directory that the launcher must refuse, and
the few unusual but intact layouts it must still run."""
import io
import zipfile

import zip_layout as z
from archive_writer import DEFLATED, FIXED_TIME, STORED, files_of, zip_bytes
from case_table import Case

README = b"readme text\r\n" * 40
TABLE = bytes(range(256)) * 8


def base_entries(probe):
    """The intact payload most damage is applied to: a deflated target, a stored and a
    deflated file in a folder."""
    return [("setup.exe", probe, DEFLATED), ("data/table.bin", TABLE, STORED), ("data/readme.txt", README, DEFLATED)]


def hostile_names():
    """Entry names Windows would store elsewhere, under another name, or not at all."""
    return [
        ("../x", "parent"), ("..\\x", "parent, backslash"), ("a/../../x", "climbs out of a folder"),
        ("sub/..\\..\\x", "climbs out, mixed separators"), ("/abs", "absolute"), ("\\abs", "absolute, backslash"),
        ("C:\\x", "drive and root"), ("C:x", "drive-relative"), ("C:/x", "drive, slash"),
        ("\\\\server\\share\\x", "UNC"), ("a.txt:stream", "alternate data stream"), ("CON", "device CON"),
        ("nul.txt", "device NUL with extension"), ("sub/COM1", "device COM1 in a folder"), ("LPT9.log", "device LPT9"),
        ("aux", "device aux, lower case"), ("trail.", "trailing dot"), ("trail ", "trailing space"),
        ("dir./x", "folder with trailing dot"), ("dir /x", "folder with trailing space"), ("a\x01b", "control char"),
        ("a*b", "wildcard *"), ("a?b", "wildcard ?"), ("a<b", "angle bracket"), ("a|b", "pipe"), ('a"b', "quote"),
        ("a//b", "empty component"), ("a\\\\b", "empty component, backslashes"), ("..", "parent alone"),
        ("a/..", "ends in parent"), ("sub/.", "a file named by a dot"), ("a\\", "trailing backslash"),
        ("COM0", "device COM0"), ("lpt0.txt", "device LPT0 with extension"),
        ("COM\u00b9", "device COM, superscript one"), ("com\u00b2.log", "device COM, superscript two"),
        ("LPT\u00b3", "device LPT, superscript three"), ("sub/lpt\u00b9.txt", "device LPT, superscript one"),
        ("CONIN$", "device CONIN$"), ("conout$.txt", "device CONOUT$ with extension"),
        ("CON .txt", "device CON, space before the extension"), ("sub/COM1 .log", "device COM1, space before the extension"),
    ]


def name_cases(probe):
    cases = [_case("name-%02d.zip" % index, zip_bytes([("setup.exe", probe, DEFLATED), (name, b"hostile", STORED)]), 1,
                   "name: " + label)
             for index, (name, label) in enumerate(hostile_names())]
    climbing = _case("name-target-parent.zip", zip_bytes([("../setup.exe", probe, DEFLATED)]), 1,
                     "name: the target climbs out")
    climbing.target = "../setup.exe"
    return cases + [climbing]


def duplicate_cases(probe):
    rows = [
        ("dup-exact.zip", [("data/a.txt", b"one", STORED), ("data/a.txt", b"one", STORED)], "duplicate: exact"),
        ("dup-target.zip", [("setup.exe", b"not the probe", STORED)], "duplicate: the target, other content"),
        ("dup-case.zip", [("data/a.txt", b"one", STORED), ("DATA/A.txt", b"two", STORED)], "duplicate: case only"),
        ("dup-case-target.zip", [("Setup.EXE", b"two", STORED)], "duplicate: target, case only"),
        ("dup-separator.zip", [("data/a.txt", b"one", STORED), ("data\\a.txt", b"two", STORED)],
         "duplicate: backslash for slash"),
        ("dup-case-non-ascii.zip", [("data/\u00c4.txt", b"one", STORED), ("data/\u00e4.txt", b"two", STORED)],
         "duplicate: non-ASCII case only"),
        ("dup-file-and-folder.zip", [("data", b"file", STORED), ("data/a.txt", b"one", STORED)],
         "duplicate: a file where a folder must go"),
    ]
    return [_case(file, zip_bytes([("setup.exe", probe, DEFLATED)] + entries), 1, label) for file, entries, label in rows]


def crc_cases(probe):
    cases = []
    for name, method in (("setup.exe", DEFLATED), ("setup.exe", STORED), ("data/table.bin", STORED),
                         ("data/readme.txt", DEFLATED)):
        entries = [(n, d, method if n == name else m) for n, d, m in base_entries(probe)]
        for streamed in (False, True):
            data = zip_bytes(entries, streamed=streamed)
            e = z.entry(data, name)
            if streamed:
                descriptor = e.data_start + zipfile.ZipFile(io.BytesIO(data)).getinfo(name).compress_size
                z.put32(data, descriptor + 4, z.u32(data, descriptor + 4) ^ 1)
            else:
                z.put32(data, e.local + z.LOCAL_CRC, z.u32(data, e.local + z.LOCAL_CRC) ^ 1)
            z.put32(data, e.central + z.CENTRAL_CRC, z.u32(data, e.central + z.CENTRAL_CRC) ^ 1)
            kind = "stored" if method == STORED else "deflated"
            cases.append(_case("crc-%s-%s%s.zip" % (name.replace("/", "-"), kind, "-descriptor" if streamed else ""),
                               data, 1, "bad CRC: %s, %s%s" % (name, kind, ", data descriptor" if streamed else "")))
    data = zip_bytes(base_entries(probe))
    e = z.entry(data, "data/table.bin")
    data[e.data_start + 100] ^= 0x40
    cases.append(_case("flipped-stored-byte.zip", data, 1, "bad CRC: one stored byte changed"))
    return cases


def method_cases(probe):
    bzip2 = zipfile.ZIP_BZIP2
    cases = [_case("method-bzip2.zip", zip_bytes([("setup.exe", probe, DEFLATED), ("data/a.txt", README, bzip2)]), 1,
                   "unsupported method: bzip2, another file"),
             _case("method-bzip2-target.zip", zip_bytes([("setup.exe", probe, bzip2)]), 1,
                   "unsupported method: bzip2, the target")]
    for method in (1, 9, 99):
        data = zip_bytes(base_entries(probe))
        e = z.entry(data, "data/table.bin")
        z.put16(data, e.local + 8, method)
        z.put16(data, e.central + 10, method)
        cases.append(_case("method-%d.zip" % method, data, 1, "unsupported method: number %d" % method))
    data = zip_bytes(base_entries(probe))
    for e in z.entries(data):
        z.put16(data, e.local + z.LOCAL_FLAGS, z.u16(data, e.local + z.LOCAL_FLAGS) | 1)
        z.put16(data, e.central + z.CENTRAL_FLAGS, z.u16(data, e.central + z.CENTRAL_FLAGS) | 1)
    cases.append(_case("encrypted-flag.zip", data, 1, "encrypted: flag set on plain data"))
    return cases


def truncation_cases(probe):
    data = zip_bytes(base_entries(probe))
    cuts = [("%d-8ths" % k, len(data) * k // 8) for k in range(1, 8)]
    cuts += [("4-bytes", 4), ("last-byte", len(data) - 1), ("end-record", z.end_record(data)),
             ("central-directory", z.central_directory(data)),
             ("inside-central-directory", (z.central_directory(data) + z.end_record(data)) // 2)]
    return [_case("cut-%s.zip" % label, data[:at], 1, "truncated: %s" % label.replace("-", " ")) for label, at in cuts]


def framing_cases(probe):
    """Bytes around the archive, and archives whose end record or directory disagree."""
    data = zip_bytes(base_entries(probe))
    stub = b"MZ" + bytes(510)
    prefixed = io.BytesIO(stub)
    prefixed.seek(0, io.SEEK_END)
    with zipfile.ZipFile(prefixed, "a") as archive:  # not an archive yet: appends, offsets count the stub
        for name, content, method in base_entries(probe):
            archive.writestr(zipfile.ZipInfo(name, FIXED_TIME), content, method)
    cases = [
        # The reader finds the first local header past leading bytes and checks the tree against
        # the listing, so a prefix alone damages nothing.
        _case("garbage-before.zip", stub + data, 0, "garbage before, offsets not moved", files_of(base_entries(probe))),
        _case("garbage-before-adjusted.zip", prefixed.getvalue(), 0, "garbage before, offsets moved",
              files_of(base_entries(probe))),
        _case("garbage-after-1.zip", data + b"\0", 0, "garbage after: one byte", files_of(base_entries(probe))),
        _case("garbage-after-100.zip", data + b"x" * 100, 0, "garbage after: 100 bytes", files_of(base_entries(probe))),
        _case("two-archives.zip", data + zip_bytes([("other/b.txt", b"b", STORED)]), 1, "a second archive after it"),
        _case("not-zip-text.zip", b"x" * 4096, 1, "not ZIP: text"),
        _case("not-zip-program.zip", probe, 1, "not ZIP: a program"),
        _case("not-zip-end-record-only.zip", z.END + bytes(18), 1, "an empty archive: no target"),
    ]
    commented = bytearray(data + b"a comment")
    z.put16(commented, z.end_record(commented) + z.END_COMMENT_LENGTH, len(b"a comment"))
    cases.append(_case("comment.zip", commented, 0, "archive comment", files_of(base_entries(probe))))
    for delta in (1, -1):
        edited = bytearray(data)
        end = z.end_record(edited)
        z.put16(edited, end + z.END_TOTAL, z.u16(edited, end + z.END_TOTAL) + delta)
        z.put16(edited, end + 8, z.u16(edited, end + 8) + delta)
        cases.append(_case("end-count%+d.zip" % delta, edited, 1, "end record counts %+d entry" % delta))
    return cases


def directory_cases(probe):
    """The central directory and the local headers disagree."""
    cases = []
    data = zip_bytes(base_entries(probe))
    cd, end = z.central_directory(data), z.end_record(data)
    no_directory = bytearray(data[:cd] + data[end:])
    z.put16(no_directory, cd + z.END_TOTAL, 0)
    z.put16(no_directory, cd + 8, 0)
    z.put32(no_directory, cd + 12, 0)
    z.put32(no_directory, cd + z.END_CENTRAL_OFFSET, cd)
    cases.append(_case("no-central-directory.zip", no_directory, 1, "no central directory, empty end record"))
    cases.append(_case("no-central-directory-no-end.zip", data[:cd], 1, "no central directory, no end record"))

    for name in ("setup.exe", "data/readme.txt"):
        renamed = bytearray(data)
        e = z.entry(renamed, name)
        renamed[e.local_name.stop - 1] ^= 0x01
        cases.append(_case("local-name-differs-%s.zip" % name.replace("/", "-"), renamed, 1,
                           "local name differs from the listing: %s" % name))

    unlisted = z.entry(data, "data/table.bin")
    dropped = bytearray(data[:unlisted.central] + data[unlisted.central_end:])
    _fix_end_record(dropped, -1, -(unlisted.central_end - unlisted.central))
    cases.append(_case("local-not-listed.zip", dropped, 1, "a local entry the directory does not list"))

    extra = bytearray(data[unlisted.central:unlisted.central_end])
    extra[46 + len(b"data/")] ^= 0x01  # data/table.bin -> data/uable.bin, pointing at table.bin's header
    listed = bytearray(data[:end] + extra + data[end:])
    _fix_end_record(listed, 1, len(extra))
    cases.append(_case("listed-without-local.zip", listed, 1, "a listed entry without a local header"))

    for name, field, delta, label in (
            ("setup.exe", z.LOCAL_SIZE, 1, "local size +1, deflated"),
            ("setup.exe", z.LOCAL_SIZE, -1, "local size -1, deflated"),
            ("data/table.bin", z.LOCAL_SIZE, 1, "local size +1, stored"),
            ("data/table.bin", z.LOCAL_COMPRESSED, 1, "local compressed size +1, stored"),
            ("data/table.bin", z.LOCAL_COMPRESSED, -1, "local compressed size -1, stored"),
            ("data/readme.txt", z.LOCAL_COMPRESSED, -1, "local compressed size -1, deflated")):
        edited = bytearray(data)
        e = z.entry(edited, name)
        z.put32(edited, e.local + field, z.u32(edited, e.local + field) + delta)
        cases.append(_case("sizes-%s-%d-%+d.zip" % (name.replace("/", "-"), field, delta), edited, 1, label))
    for name in ("setup.exe", "data/table.bin"):
        edited = bytearray(data)
        e = z.entry(edited, name)
        z.put32(edited, e.central + z.CENTRAL_SIZE, z.u32(edited, e.central + z.CENTRAL_SIZE) + 1)
        cases.append(_case("sizes-central-%s.zip" % name.replace("/", "-"), edited, 1, "listed size +1: %s" % name))
    return cases


def intact_cases(probe):
    """Unusual but intact layouts that must extract exactly."""
    layouts = [
        ("intact.zip", base_entries(probe), False, False, "intact: stored and deflated"),
        ("intact-descriptors.zip", base_entries(probe), True, False, "intact: data descriptors"),
        ("intact-zip64.zip", base_entries(probe), False, True, "intact: ZIP64 local fields"),
        ("intact-folders-empty-file.zip",
         [("setup.exe", probe, DEFLATED), ("empty/", b"", STORED), ("data/", b"", STORED),
          ("data/empty.txt", b"", STORED), ("data/deep/er/file.txt", README, DEFLATED)],
         False, False, "intact: folder entries and an empty file"),
        ("intact-signatures-stored.zip",
         [("setup.exe", probe, DEFLATED), ("data/signatures.bin", z.LOCAL + z.CENTRAL + z.END + b"PK\x07\x08" * 8, STORED)],
         False, False, "intact: stored data holding ZIP signatures"),
        ("large.zip", [("data/zeros.bin", bytes(4 << 20), DEFLATED), ("setup.exe", probe, DEFLATED)], False, False,
         "intact: 4 MiB file"),
        # Declares 1 KiB, yet takes a cluster (a page on tmpfs) per file: fills a small disk that the
        # free-space check lets through.
        ("intact-many-small-files.zip",
         [("setup.exe", probe, DEFLATED)] + [("small/%02d/%02d.txt" % (i // 64, i % 64), b"x", STORED)
                                             for i in range(1024)],
         False, False, "intact: 1024 one-byte files"),
        ("intact-dot-components.zip",
         [("./", b"", STORED), ("./setup.exe", probe, DEFLATED), ("./docs/", b"", STORED),
          ("a/./b.txt", README, DEFLATED), (".\\data\\table.bin", TABLE, STORED)],
         False, False, "intact: '.' components"),
    ]
    return [_case(file, zip_bytes(entries, streamed, zip64), 0, label, files_of(entries))
            for file, entries, streamed, zip64, label in layouts]


def all_cases(probe):
    return (name_cases(probe) + duplicate_cases(probe) + crc_cases(probe) + method_cases(probe) +
            truncation_cases(probe) + framing_cases(probe) + directory_cases(probe) + intact_cases(probe))


def _case(file, data, exit_code, label, tree=()):
    return Case(file, exit_code, label, tree=list(tree), data=bytes(data))


def _fix_end_record(data, entries, directory_bytes):
    end = z.end_record(data)
    for at in (8, z.END_TOTAL):
        z.put16(data, end + at, z.u16(data, end + at) + entries)
    z.put32(data, end + 12, z.u32(data, end + 12) + directory_bytes)
