#!/usr/bin/python3
"""Packs payloads with `zipstart pack` into the real launcher and runs the result under Wine: the
program it starts must see exactly the files, names, sizes and command line that went in, and
the launcher must leave nothing in its TEMP. Once from a folder, once from an existing ZIP. Then
every archive of tests/corpus/other_writers.py (as 7z, Python, Go, Java, WinZip and Windows write
them): pack must take each sound one byte for byte, /zipstart:check must pass it and
/zipstart:extract must write exactly its tree; pack refuses the others with the reason the launcher gives (both run the same check), except
data that only extraction reads, which the extraction then refuses, leaving nothing.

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
from packing import ARCHIVE_ID, Packer, Report, payload, read_bytes, windows_path, write_tree, write_zip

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
ARGUMENTS = "/S --dir \"C:\\Program Files\\Z\u00fcrich \u65e5\"  --flag=\u03a9\tend"
TARGET = "setup.exe"
RUN_TIMEOUT_SECONDS = 300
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


def run_packed(arguments, image, folder):
    """Runs `image` under Wine with a TEMP of its own; returns (exit code text, report path, TEMP)."""
    temp = os.path.join(folder, "temp")
    os.makedirs(temp)
    report = os.path.join(folder, "report.txt")
    done = subprocess.run(
        [arguments.wine_run, arguments.run_launcher, windows_path(image), f"TEMP={windows_path(temp)}",
         f"TMP={windows_path(temp)}", f"ZIPSTART_PROBE_REPORT={windows_path(report)}"],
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
    row = "packed folder"
    folder = os.path.join(root, "folder")
    write_tree(os.path.join(folder, "app"), dict(PAYLOAD, **{TARGET: read_bytes(arguments.probe)}))
    image = os.path.join(folder, "Setup.exe")
    if pack(report, row, arguments, os.path.join(folder, "app"), image, "--args", ARGUMENTS):
        check_run(report, row, arguments, image, PAYLOAD, ARGUMENTS)
        if arguments.image_checks:
            checked = subprocess.run(["/usr/bin/python3", "-B", IMAGE_CHECKER, arguments.stub, image],
                                     capture_output=True, text=True)
            report.equal(f"{row}: image checks ({checked.stdout.strip()})", 0, checked.returncode)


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


def tree_of(folder):
    """(name with '/' separators, bytes) of every file below `folder`."""
    files = []
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            files.append((os.path.relpath(path, folder).replace(os.sep, "/"), read_bytes(path)))
    return sorted(files)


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
    found = tree_of(destination) if os.path.isdir(destination) else []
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
        check_existing_zip(report, arguments, root)
        check_other_writers(report, arguments, root)
    return report.finish()


if __name__ == "__main__":
    sys.exit(main())
