"""What the tests of `zipstart pack` and `zipstart inspect` share: running a packer, building
payload folders and archives, reading a packed image back, and reporting rows."""
import os
import struct
import subprocess
import sys
import zipfile
from dataclasses import dataclass

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "image"))
from resources import read_resources  # noqa: E402  (shared with the image checks)

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
PAYLOAD_TYPE = "BINARY"
ARCHIVE_ID, TARGET_ID, ARGUMENTS_ID, PROGRESS_TITLE_ID = 500, 501, 502, 503
LANG_NEUTRAL = 0
EXIT_WOULD_REFUSE, EXIT_BAD_INPUT = 1, 2  # of inspect; pack knows only the second
# Packers run long only when something hangs.
RUN_TIMEOUT_SECONDS = 300


def windows_path(path):
    """`path` as a Windows program under Wine names it: Wine shows the Unix root as drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


@dataclass
class Result:
    code: int
    out: str
    err: str


class Packer:
    """A zipstart program: the host build run directly, or a Windows build run through the
    wine-run.sh of its build. Arguments are str (UTF-8) or bytes (passed as they are)."""

    def __init__(self, program, wine_run=None):
        self.program = os.path.abspath(program)
        self.wine_run = wine_run

    def path(self, path):
        """`path` as this packer names files."""
        return windows_path(path) if self.wine_run else os.path.abspath(path)

    def run(self, *arguments, cwd=None, extra_env=None):
        """Runs the packer without SOURCE_DATE_EPOCH unless `extra_env` sets it."""
        command = [self.wine_run, self.program] if self.wine_run else [self.program]
        environment = {name: value for name, value in os.environ.items() if name != "SOURCE_DATE_EPOCH"}
        environment.update(extra_env or {})
        done = subprocess.run(command + list(arguments), cwd=cwd, env=environment, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
        text = [stream.decode("utf-8", "replace").replace("\r\n", "\n") for stream in (done.stdout, done.stderr)]
        return Result(done.returncode, *text)


def write_tree(root, entries):
    """entries: relative name -> bytes for a file, None for an empty folder."""
    for name, data in entries.items():
        path = os.path.join(root, name)
        if data is None:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def write_zip(path, entries, method=zipfile.ZIP_DEFLATED):
    """entries: name -> bytes; a name ending in '/' is a folder entry."""
    with zipfile.ZipFile(path, "w", method) as archive:
        for name, data in entries.items():
            info = zipfile.ZipInfo(name, (2024, 5, 1, 12, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else method
            archive.writestr(info, data)


def read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def write_bytes(path, data):
    with open(path, "wb") as out:
        out.write(data)


def resources(path):
    """(type, id, language) -> bytes of every resource of the image at `path`."""
    return read_resources(pefile.PE(path))


def payload(path, resource_id):
    return resources(path)[(PAYLOAD_TYPE, resource_id, LANG_NEUTRAL)]


def resource_file_range(path, key):
    """(file offset, size) of one resource's data in the image at `path`."""
    pe = pefile.PE(path)
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            for lang_entry in name_entry.directory.entries:
                found = (str(type_entry.name) if type_entry.name is not None else type_entry.id,
                         str(name_entry.name) if name_entry.name is not None else name_entry.id, lang_entry.id)
                if found == key:
                    data = lang_entry.data.struct
                    return pe.get_offset_from_rva(data.OffsetToData), data.Size
    raise KeyError(key)


END_RECORD = struct.Struct("<4sHHHHIIH")  # signature, 2 disk numbers, entries here, entries, size, offset, comment
CENTRAL_RECORD_SIZE = 46


def central_records(archive):
    """Offsets of the central directory records of a ZIP without a Zip64 end record."""
    end = archive.rindex(b"PK\x05\x06")
    _, _, _, _, count, _, at, _ = END_RECORD.unpack_from(archive, end)
    offsets = []
    for _ in range(count):
        offsets.append(at)
        name, extra, comment = struct.unpack_from("<HHH", archive, at + 28)
        at += CENTRAL_RECORD_SIZE + name + extra + comment
    return offsets


def with_flag(archive, bit):
    """The archive with general-purpose flag `bit` set in every local and central header."""
    data = bytearray(archive)
    for at in central_records(archive):
        local = struct.unpack_from("<I", data, at + 42)[0]
        for flags_at in (at + 8, local + 6):
            struct.pack_into("<H", data, flags_at, struct.unpack_from("<H", data, flags_at)[0] | 1 << bit)
    return bytes(data)


class Report:
    """Counts checked rows; prints each failing one with what was expected and what was seen."""

    def __init__(self):
        self.passed = self.failed = 0

    def check(self, row, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL {row}: {detail}", flush=True)
        return ok

    def equal(self, row, expected, actual):
        return self.check(row, expected == actual, f"expected {expected!r}, got {actual!r}")

    def finish(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0
