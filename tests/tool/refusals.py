"""Every input `zipstart pack` refuses: one line on stderr naming the fault, exit code 2, and no
output or temporary file left behind."""
import os
import struct

import pefile

import icons
from packing import RT_GROUP_ICON, read_bytes, with_flag, write_bytes, write_zip
from workspace import check_refusal, files_in, listing

MAX_ARCHIVE_BYTES = 1 << 30
ENCRYPTED_FLAG_BIT = 0
END_RECORD_SIZE = 22
RESOURCE_DIRECTORY, CERTIFICATE_DIRECTORY = 2, 4


def another_windows_program(work):
    """The stub with its icon group's type renumbered: a Windows program like any other."""
    data = bytearray(read_bytes(work.stub))
    pe = pefile.PE(data=bytes(data))
    group = next(entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries if entry.id == RT_GROUP_ICON)
    # Still in ascending order, as no type 15 follows.
    struct.pack_into("<I", data, group.struct.get_file_offset(), RT_GROUP_ICON + 1)
    return work.input("other-program.exe", bytes(data))


def without_resources(work):
    pe = pefile.PE(work.stub)
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[RESOURCE_DIRECTORY]
    directory.VirtualAddress = directory.Size = 0
    data = pe.write()
    pe.close()
    return work.input("no-resources.exe", bytes(data))


def with_certificate_table(work):
    """The stub as a signing tool leaves it, as far as a packer can tell: a certificate table
    (WIN_CERTIFICATE, revision 2.0, PKCS#7 type) appended and named by its data directory."""
    data = bytearray(read_bytes(work.stub))
    data += b"\0" * (-len(data) % 8)
    table = struct.pack("<IHH", 16, 0x0200, 0x0002) + b"\x30\x82" + b"\0" * 6
    pe = pefile.PE(data=bytes(data))
    directory_at = pe.OPTIONAL_HEADER.DATA_DIRECTORY[CERTIFICATE_DIRECTORY].get_file_offset()
    struct.pack_into("<II", data, directory_at, len(data), len(table))
    return work.input("signed.exe", bytes(data + table))


def sparse_archive(work):
    """Just over the limit, without a block on disk; in a folder of its own, as reading it whole
    would cost a GiB."""
    path = work.input("huge/huge.zip", b"")
    with open(path, "r+b") as archive:
        archive.truncate(MAX_ARCHIVE_BYTES + 1)
    return path


def app_with(work, name, files):
    return work.input(name, files=dict({"setup.exe": b"MZ"}, **files))


# Files the kernel lists as a page long that hold a few bytes: what a file looks like that shrinks
# between listing and reading.
SHRUNK_FILE_CANDIDATES = ("/sys/kernel/mm/transparent_hugepage/enabled", "/sys/kernel/profiling", "/sys/power/state")


def shrinking_file_rows(work):
    """A payload file that holds fewer bytes than its listed size, where this host has such a file."""
    shrunk = next((path for path in SHRUNK_FILE_CANDIDATES
                   if os.path.isfile(path) and os.path.getsize(path) > len(read_bytes(path))), None)
    if shrunk is None:
        return []
    app = app_with(work, "shrinking", {})
    os.symlink(shrunk, os.path.join(app, "shrinking.txt"))
    return [("a file that shrinks while it is packed", app, ("--run", "setup.exe"),
             ["shrinking.txt", "changed while it was being packed"])]


def refused_zip(work, name, entries, damage=lambda data: data):
    path = work.input(name)
    write_zip(path, dict({"setup.exe": b"MZ"}, **entries))
    write_bytes(path, damage(read_bytes(path)))
    return path


def bad_input_rows(work):
    """(row, payload, options after the payload, texts the message must hold)."""
    app, run = work.app, ("--run", "setup.exe")
    linked = app_with(work, "linked", {})
    os.symlink(work.app, os.path.join(linked, "elsewhere"))
    special = app_with(work, "special", {})
    os.mkfifo(os.path.join(special, "pipe"))
    png = icons.png_image(16)
    return [
        ("target not in the payload", app, ("--run", "install.exe"), ['"install.exe"', "not in the payload"]),
        ("target a folder", app, ("--run", "docs"), ['"docs"', "is a folder"]),
        ("target an empty folder", app, ("--run", "docs/empty"), ['"docs/empty"', "is a folder"]),
        ("target a folder, with its slash", app, ("--run", "docs/"), ["not a relative path of a file"]),
        ("target absolute", app, ("--run", "/setup.exe"), ["not a relative path of a file"]),
        ("target with a drive", app, ("--run", "C:setup.exe"), ["not a relative path of a file"]),
        ("target on a share", app, ("--run", "\\\\server\\share\\setup.exe"), ["not a relative path of a file"]),
        ("target climbing out", app, ("--run", "../app/setup.exe"), ["not a relative path of a file"]),
        ("target empty", app, ("--run", ""), ["not a relative path of a file"]),
        ("target of a kind the launcher cannot start", app, ("--run", "docs/readme.txt"),
         ['"docs/readme.txt"', "not a kind of program the launcher can start", ".exe, .com, .bat, .cmd, .msi, .msp"]),
        ("target a script whose name the interpreter would expand",
         app_with(work, "percent", {"100%.cmd": b"@echo off"}), ("--run", "100%.cmd"), ['"100%.cmd"', "% or !"]),
        ("target not UTF-8", app, ("--run", b"setup\xff.exe"), ["--run is not valid UTF-8"]),
        ("arguments not UTF-8", app, run + ("--args", b"/D=\xc3("), ["--args is not valid UTF-8"]),
        ("payload missing", work.input("nothing"), run, ["payload not found"]),
        ("output folder missing", app, run + ("-o", work.input("no-folder/Setup.exe")),
         ["folder of the output", "no-folder/Setup.exe", "does not exist"]),
        ("folder with a device name", app_with(work, "device", {"aux.txt": b"x"}), run,
         ['"aux.txt"', "Windows cannot write it"]),
        ("folder with a trailing dot", app_with(work, "dot", {"notes.": b"x"}), run,
         ['"notes."', "Windows cannot write it"]),
        ("folder with names differing in case", app_with(work, "case", {"Read.txt": b"1", "READ.txt": b"2"}), run,
         ['"Read.txt"', '"READ.txt"', "same place"]),
        ("folder with names differing in a letter's case",
         app_with(work, "umlaut", {"\u00c4.txt": b"1", "\u00e4.txt": b"2"}), run,
         ["\u00c4.txt", "\u00e4.txt", "same place"]),
        ("folder with a link to a folder", linked, run, ["link to a folder", "elsewhere"]),
        ("folder with a pipe", special, run, ["neither a file nor a folder", "pipe"]),
        ("archive with a name Windows cannot write", refused_zip(work, "colon.zip", {"a:b.txt": b"x"}), run,
         ['"a:b.txt"', "Windows cannot write it"]),
        ("archive climbing out", refused_zip(work, "slip.zip", {"../evil.txt": b"x"}), run,
         ['"../evil.txt"', "Windows cannot write it"]),
        ("archive with names differing in case", refused_zip(work, "case.zip", {"SETUP.EXE": b"MZ"}), run,
         ['"SETUP.EXE"', "same place"]),
        ("archive with an encrypted entry",
         refused_zip(work, "encrypted.zip", {}, lambda data: with_flag(data, ENCRYPTED_FLAG_BIT)), run,
         ['"setup.exe"', "encrypted"]),
        ("archive without its end record",
         refused_zip(work, "cut.zip", {}, lambda data: data[:-END_RECORD_SIZE]), run, ["no end record"]),
        ("archive over the size limit", sparse_archive(work), run, ["1025 MiB", "at most 1024 MiB"]),
        ("--compress of an unknown method", app, run + ("--compress", "lzma"),
         ['--compress must be deflate|zstd|solid', '"lzma"']),
        ("--level above zstd's range", app, run + ("--compress", "zstd", "--level", "20"),
         ["--level for zstd must be 1 to 19", "more memory than the launcher", '"20"']),
        ("--level below deflate's range", app, run + ("--compress", "deflate", "--level", "0"),
         ["--level for deflate must be 1 to 9", '"0"']),
        ("--level not a number", app, run + ("--compress", "zstd", "--level", "high"),
         ["--level for zstd must be 1 to 19", '"high"']),
        ("--compress for an existing archive", work.zip, run + ("--compress", "zstd"),
         ["--compress and --level apply to a folder", "byte for byte"]),
        ("stub a Linux program", app, run + ("--stub", work.packer.program), ["not a launcher image"]),
        ("stub a text file", app, run + ("--stub", work.input("stub.txt", b"MZ, not really")),
         ["not a launcher image"]),
        ("stub without resources", app, run + ("--stub", without_resources(work)), ["not a launcher image"]),
        ("stub another Windows program", app, run + ("--stub", another_windows_program(work)),
         ["not a launcher image", "lacks the launcher's resources"]),
        ("stub missing", app, run + ("--stub", work.input("missing.exe")), ["missing.exe"]),
        ("stub signed", app, run + ("--stub", with_certificate_table(work)),
         ["Authenticode signature", "sign the result"]),
        ("icon a PNG", app, run + ("--icon", work.input("icon.png", png)), ["icon.png is not an icon file"]),
        ("icon a cursor", app, run + ("--icon", work.input("arrow.cur", icons.ico([png], kind=2))),
         ["arrow.cur is not an icon file"]),
        ("icon empty", app, run + ("--icon", work.input("empty.ico", b"")), ["empty.ico is not an icon file"]),
        ("icon cut short", app, run + ("--icon", work.input("cut.ico", icons.ico([png])[:-1])),
         ["cut.ico is an icon file cut short"]),
        ("icon missing", app, run + ("--icon", work.input("missing.ico")), ["missing.ico"]),
    ] + shrinking_file_rows(work)


def output_is_input_rows(work):
    """(row, payload, options after the payload, the output)."""
    run = ("--run", "setup.exe")
    return [
        ("output is the stub", work.app, run, work.stub),
        ("output is the stub, spelled otherwise", work.app, run, os.path.join(work.app, "..", "stub.exe")),
        ("output is the archive", work.zip, run, work.zip),
        ("output is the icon", work.app, run + ("--icon", work.icon), work.icon),
        ("output is the payload folder", work.app, run, work.app),
    ]


def check_bad_inputs(report, work):
    for row, payload_path, options, fragments in bad_input_rows(work):
        result, output = work.pack(payload_path, *options)
        check_refusal(report, row, result, fragments)
        report.equal(f"{row}: output folder afterwards", [], listing(os.path.dirname(output)))
    for row, payload_path, options, output in output_is_input_rows(work):
        before = files_in(work.inputs)
        result, _ = work.pack(payload_path, *options, output=output)
        check_refusal(report, row, result, ["would overwrite an input"])
        after = files_in(work.inputs)
        report.equal(f"{row}: files in the input folder, changed or new",
                     [], sorted(name for name in after if before.get(name) != after[name]))
