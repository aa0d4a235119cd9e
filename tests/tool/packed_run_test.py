#!/usr/bin/python3
"""Packs payloads with `zipstart pack` into the real launcher and runs the result under Wine: the
program it starts must see exactly the files, names, sizes and command line that went in, and
the launcher must leave nothing in its TEMP. From a folder, deflated, with zstd and solid (which
is also checked, extracted, and refused with a damaged stream, leaving nothing), and from an
existing ZIP. Then every archive of tests/corpus/other_writers.py (as 7z, Python, Go, Java, WinZip
and Windows write them): pack must take each sound one byte for byte, /zipstart:check must pass it
and /zipstart:extract must write exactly its tree; pack refuses the others with the reason the
launcher gives (both run the same check), except data that only extraction reads, which the
extraction then refuses, leaving nothing.

usage: packed_run_test.py --packer ZIPSTART --stub LAUNCHER.exe --probe PROBE.exe
                          --run-launcher RUN-LAUNCHER.exe --wine-run WINE-RUN.sh [--image-checks]
--packer is the host build of the packer; the probe (tests/probe) is packed as the setup program.
--image-checks also runs tests/image/check_image.py on the stub and a packed image (its checks
describe the 32-bit launcher).
Prints every failing row and ends with "N passed, M failed"; exits 1 if anything failed.
"""
import argparse
import hashlib
import io
import os
import subprocess
import sys
import tempfile
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus"))
import other_writers  # noqa: E402
from packing import (ARCHIVE_ID, LANG_NEUTRAL, PAYLOAD_TYPE, Packer, Report, payload, read_bytes, resource_file_range,
                     windows_path, write_bytes, write_tree, write_zip)

# Deterministic bytes that deflate cannot shrink.
INCOMPRESSIBLE_100_KIB = b"".join(hashlib.sha256(index.to_bytes(4, "little")).digest() for index in range(3200))
PAYLOAD = {
    "Z\u00fcrich-\u03a9-\u65e5.txt": "Gr\u00fc\u00dfe aus Z\u00fcrich".encode(),
    "nested/readme.txt": b"read me\r\n" * 50,
    "nested/deeper/\u00c4rger \u00fc.txt": b"deep",
    "nested/empty too/": None,
    "empty/": None,
    "random.bin": INCOMPRESSIBLE_100_KIB,
    "zero.txt": b"",
}
# Text with matches far apart, larger than a zstd entry's largest window.
LARGE_TEXT = b"".join(b"%08d %s\n" % (index * 7919 % 1000003, b"row" * (index % 7)) for index in range(600_000))
ZSTD_METHOD = 93
ARGUMENTS = "/S --dir \"C:\\Program Files\\Z\u00fcrich \u65e5\"  --flag=\u03a9\tend"
TARGET = "setup.exe"
RUN_TIMEOUT_SECONDS = 300
SOLID_STREAM_NAME = "zipstart:solid"
SOLID_X86_MEMBER_METHOD = 0x5A58
IMAGE_CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "image", "check_image.py")


def expected_report(files):
    """What the probe lists: ("file:" names, "file-content:" lines), names as Windows writes them."""
    names, contents = set(), set()
    for name, data in files.items():
        parts = name.rstrip("/").split("/")
        for depth in range(1, len(parts)):
            names.add("\\".join(parts[:depth]) + "\\")
        windows_name = "\\".join(parts)
        if data is None:
            names.add(windows_name + "\\")
        else:
            names.add(windows_name)
            contents.add(f"{len(data)} {zlib.crc32(data):08x} {windows_name}")
    return names, contents


def report_lines(path):
    """The probe's report as (key, value) pairs in its order."""
    text = read_bytes(path).decode("utf-8")
    return [tuple(line.split(": ", 1)) for line in text.splitlines() if ": " in line]


def run_packed(arguments, image, folder, *launcher_arguments):
    """Runs `image` under Wine with a TEMP of its own and `launcher_arguments` on its command line;
    returns (exit code text, report path, TEMP)."""
    temp = os.path.join(folder, "temp")
    os.makedirs(temp)
    report = os.path.join(folder, "report.txt")
    done = subprocess.run(
        [arguments.wine_run, arguments.run_launcher, windows_path(image), f"TEMP={windows_path(temp)}",
         f"TMP={windows_path(temp)}", f"ZIPSTART_PROBE_REPORT={windows_path(report)}", "--", *launcher_arguments],
        capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
    return done.stdout.decode("utf-8", "replace").strip(), report, temp


def check_run(report, row, arguments, image, files, command_arguments):
    folder = os.path.join(os.path.dirname(image), "run")
    code, report_path, temp = run_packed(arguments, image, folder)
    report.equal(f"{row}: launcher exit code", "0", code)
    if not report.check(f"{row}: the probe ran", os.path.exists(report_path), "no report written"):
        return
    lines = report_lines(report_path)
    found = dict(lines)
    names, contents = expected_report(dict(files, **{TARGET: read_bytes(arguments.probe)}))
    report.equal(f"{row}: files and folders the program sees", sorted(names),
                 sorted(value for key, value in lines if key == "file"))
    report.equal(f"{row}: sizes and CRC-32s", sorted(contents),
                 sorted(value for key, value in lines if key == "file-content"))
    # Without --args the resource holds a single NUL, which the launcher appends after the space.
    program = f"\"{found.get('current-directory')}\\{TARGET}\""
    report.equal(f"{row}: command line", f"{program} {command_arguments}", found.get("command-line"))
    report.equal(f"{row}: left in TEMP", [], os.listdir(temp))


def pack(report, row, arguments, payload_path, output, *options):
    done = Packer(arguments.packer).run("pack", payload_path, "--run", TARGET, "--stub", arguments.stub,
                                        "-o", output, *options)
    return report.equal(f"{row}: pack exit code (stderr {done.err!r})", 0, done.code)


def check_folder(report, arguments, root):
    row = "packed folder, deflated"
    folder = os.path.join(root, "folder")
    write_tree(os.path.join(folder, "app"), dict(PAYLOAD, **{TARGET: read_bytes(arguments.probe)}))
    image = os.path.join(folder, "Setup.exe")
    if pack(report, row, arguments, os.path.join(folder, "app"), image, "--args", ARGUMENTS, "--compress", "deflate"):
        check_run(report, row, arguments, image, PAYLOAD, ARGUMENTS)
        if arguments.image_checks:
            checked = subprocess.run(["/usr/bin/python3", "-B", IMAGE_CHECKER, arguments.stub, image],
                                     capture_output=True, text=True)
            report.equal(f"{row}: image checks ({checked.stdout.strip()})", 0, checked.returncode)


def check_zstd_folder(report, arguments, root):
    """zstd entries at the highest level, one of them larger than the 8 MiB window an entry may use."""
    row = "packed folder, zstd"
    folder = os.path.join(root, "zstd")
    files = dict(PAYLOAD, **{"large/table.txt": LARGE_TEXT})
    write_tree(os.path.join(folder, "app"), dict(files, **{TARGET: read_bytes(arguments.probe)}))
    image = os.path.join(folder, "Setup.exe")
    if pack(report, row, arguments, os.path.join(folder, "app"), image, "--compress", "zstd"):
        methods = {entry.filename: entry.compress_type
                   for entry in zipfile.ZipFile(io.BytesIO(payload(image, ARCHIVE_ID))).infolist()}
        report.equal(f"{row}: methods of text and of incompressible data", (ZSTD_METHOD, ZSTD_METHOD, 0),
                     (methods["nested/readme.txt"], methods["large/table.txt"], methods["random.bin"]))
        check_run(report, row, arguments, image, files, "")


def check_existing_zip(report, arguments, root):
    row = "packed zip"
    folder = os.path.join(root, "zip")
    os.makedirs(folder)
    archive = os.path.join(folder, "app.zip")
    files = dict(PAYLOAD, **{TARGET: read_bytes(arguments.probe)})
    write_zip(archive, {name: data or b"" for name, data in files.items()})
    image = os.path.join(folder, "Setup.exe")
    if pack(report, row, arguments, archive, image):
        report.equal(f"{row}: the archive used unchanged", read_bytes(archive), payload(image, ARCHIVE_ID))
        check_run(report, row, arguments, image, PAYLOAD, "")


# What pack says of the archives the launcher refuses before it writes anything.
WRITER_REFUSALS = {
    "cp437-device-name.zip": '"COM\u00b2" is a device name',
    "lzma-bad-properties.zip": "its LZMA properties byte 225 is no valid lc/lp/pb",
}


def relative_name(path, folder):
    """`path` below `folder`, with '/' separators as ZIP names have them."""
    return os.path.relpath(path, folder).replace(os.sep, "/")


def tree_of(folder):
    """Relative name -> bytes of every file below `folder`, None for every folder."""
    tree = {}
    for where, folders, files in os.walk(folder):
        for name in folders:
            tree[relative_name(os.path.join(where, name), folder) + "/"] = None
        for name in files:
            tree[relative_name(os.path.join(where, name), folder)] = read_bytes(os.path.join(where, name))
    return tree


def damaged_copy(image, folder):
    """A copy of `image` with one byte flipped in the middle of its solid stream's frame."""
    archive_offset, _ = resource_file_range(image, (PAYLOAD_TYPE, ARCHIVE_ID, LANG_NEUTRAL))
    archive = payload(image, ARCHIVE_ID)
    stream = next(entry for entry in zipfile.ZipFile(io.BytesIO(archive)).infolist()
                  if entry.filename == SOLID_STREAM_NAME)
    header = archive[stream.header_offset:][:30]
    data_offset = stream.header_offset + 30 + int.from_bytes(header[26:28], "little") + int.from_bytes(
        header[28:30], "little")
    damaged = bytearray(read_bytes(image))
    damaged[archive_offset + data_offset + stream.compress_size // 2] ^= 0x55
    copy = os.path.join(folder, "Damaged-Setup.exe")
    write_bytes(copy, bytes(damaged))
    return copy


def check_solid(report, arguments, root):
    row = "solid"
    folder = os.path.join(root, "solid")
    # Big enough for several pieces and zstd blocks, with files of one kind to find each other.
    files = dict(PAYLOAD, **{"lib/big.dll": b"MZ" + bytes(range(256)) * 12000, "lib/other.dll": b"MZ" * 9000})
    write_tree(os.path.join(folder, "app"), dict(files, **{TARGET: read_bytes(arguments.probe)}))
    image = os.path.join(folder, "Setup.exe")
    if not pack(report, row, arguments, os.path.join(folder, "app"), image, "--compress", "solid"):
        return
    listing = zipfile.ZipFile(io.BytesIO(payload(image, ARCHIVE_ID))).infolist()
    report.equal(f"{row}: the probe, x86 code, through the call filter", [TARGET],
                 [entry.filename for entry in listing if entry.compress_type == SOLID_X86_MEMBER_METHOD])
    check_run(report, row, arguments, image, files, "")
    code, _, temp = run_packed(arguments, image, os.path.join(folder, "check"), "/zipstart:check")
    report.equal(f"{row}: /zipstart:check exit code", "0", code)
    extracted = os.path.join(folder, "extracted")
    code, _, _ = run_packed(arguments, image, os.path.join(folder, "extract"), f"/zipstart:extract={windows_path(extracted)}")
    report.equal(f"{row}: /zipstart:extract exit code", "0", code)
    expected = dict(files, **{TARGET: read_bytes(arguments.probe)})
    expected.update({name + "/": None for name in ("nested", "nested/deeper", "lib")})
    report.equal(f"{row}: /zipstart:extract wrote the tree", sorted(expected.items(), key=str),
                 sorted(tree_of(extracted).items(), key=str))
    damaged = damaged_copy(image, folder)
    for switch in ("", "/zipstart:check", "/zipstart:extract="):
        case = f"{row}, damaged stream {switch or 'run'}"
        place = os.path.join(folder, f"damaged{len(switch)}")
        target = os.path.join(place, "out")
        code, report_path, temp = run_packed(arguments, damaged, place,
                                             *([switch + windows_path(target)] if switch.endswith("=") else
                                               [switch] if switch else []))
        report.equal(f"{case}: exit code", "1", code)
        report.equal(f"{case}: the probe did not run", False, os.path.exists(report_path))
        report.equal(f"{case}: left in TEMP", [], os.listdir(temp))
        report.equal(f"{case}: left in the extract folder", {}, tree_of(target) if os.path.isdir(target) else {})


def check_writer_archive(report, arguments, folder, case):
    row = f"{case.label} ({case.file})"
    archive = os.path.join(folder, case.file)
    with open(archive, "wb") as out:
        out.write(case.data)
    image = os.path.join(folder, "Setup.exe")
    done = Packer(arguments.packer).run("pack", archive, "--run", TARGET, "--stub", arguments.stub, "-o", image)
    if case.file in WRITER_REFUSALS:
        report.equal(f"{row}: pack refuses", 2, done.code)
        report.check(f"{row}: pack's reason", WRITER_REFUSALS[case.file] in done.err, done.err)
        return
    if not report.equal(f"{row}: pack exit code (stderr {done.err!r})", 0, done.code):
        return
    entries = len(zipfile.ZipFile(io.BytesIO(case.data)).infolist())
    inspected = Packer(arguments.packer).run("inspect", image)
    report.check(f"{row}: inspect's entries", f"entries: {entries}\n" in inspected.out, inspected.out)
    checked = subprocess.run([arguments.wine_run, image, "/zipstart:check"], capture_output=True,
                             timeout=RUN_TIMEOUT_SECONDS)
    report.equal(f"{row}: /zipstart:check exit code", case.exit_code, checked.returncode)
    destination = os.path.join(folder, "extracted")
    extracted = subprocess.run([arguments.wine_run, image, f"/zipstart:extract={windows_path(destination)}"],
                               capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
    report.equal(f"{row}: /zipstart:extract exit code", case.exit_code, extracted.returncode)
    expected = sorted(case.tree) if case.exit_code == 0 else []
    found = sorted((name, data) for name, data in tree_of(destination).items()
                   if data is not None) if os.path.isdir(destination) else []
    report.equal(f"{row}: the extracted tree", [(n, len(d), zlib.crc32(d)) for n, d in expected],
                 [(n, len(d), zlib.crc32(d)) for n, d in found])


def check_other_writers(report, arguments, root):
    for case in other_writers.all_cases(read_bytes(arguments.probe)):
        folder = os.path.join(root, "writers", case.file)
        os.makedirs(folder)
        check_writer_archive(report, arguments, folder, case)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("--packer", "--stub", "--probe", "--run-launcher", "--wine-run"):
        parser.add_argument(option, required=True)
    parser.add_argument("--image-checks", action="store_true")
    arguments = parser.parse_args()
    report = Report()
    with tempfile.TemporaryDirectory(prefix="zipstart-packed-run-") as root:
        check_folder(report, arguments, root)
        check_zstd_folder(report, arguments, root)
        check_existing_zip(report, arguments, root)
        check_other_writers(report, arguments, root)
        check_solid(report, arguments, root)
    return report.finish()


if __name__ == "__main__":
    sys.exit(main())
