"""Archives written by the ZIP tools setups are really packed with. Those that are intact must
extract exactly; encrypted or oddly compressed ones must be refused."""
import os
import random
import subprocess
import tempfile

from archive_writer import DEFLATED, STORED, zip_bytes
from case_table import Case

FIXED_MTIME = 1767225600  # 2026-01-01


def source_tree(probe):
    """(name, bytes) of the tree every tool packs: the target, text, an empty file, data that
    does not compress, data that holds ZIP signatures, and nested folders."""
    noise = random.Random(20260101).randbytes(20000)
    return [
        ("setup.exe", probe),
        ("readme.txt", b"Read me first.\r\n" * 50),
        ("data/empty.bin", b""),
        ("data/noise.bin", noise),
        ("data/signatures.bin", b"PK\x03\x04PK\x07\x08PK\x01\x02PK\x05\x06" * 64),
        ("data/nested/deep/file.txt", b"deep\n"),
    ]


def _tool_runs():
    """(file, label, command run in the tree folder with OUT the archive path, streamed to stdout,
    expected exit code)."""
    everything = ["setup.exe", "readme.txt", "data"]
    return [
        ("zip.zip", "Info-ZIP zip", ["zip", "-q", "-X", "-r", "OUT"] + everything, False, 0),
        ("zip-store.zip", "Info-ZIP zip, stored", ["zip", "-q", "-X", "-0", "-r", "OUT"] + everything, False, 0),
        ("zip-streamed.zip", "Info-ZIP zip to a pipe (data descriptors)", ["zip", "-q", "-X", "-r", "-"] + everything,
         True, 0),
        ("zip-zip64-end.zip", "Info-ZIP zip, Zip64 records forced", ["zip", "-q", "-X", "-fz", "-r", "OUT"] + everything,
         False, 0),
        ("zip-encrypted.zip", "Info-ZIP zip, encrypted", ["zip", "-q", "-X", "-r", "-P", "fixed-password", "OUT"]
         + everything, False, 1),
        ("7z.zip", "7z", ["7z", "a", "-tzip", "-bd", "-bso0", "OUT"] + everything, False, 0),
        ("7z-store.zip", "7z, stored", ["7z", "a", "-tzip", "-mx=0", "-bd", "-bso0", "OUT"] + everything, False, 0),
        ("7z-deflate64.zip", "7z, Deflate64", ["7z", "a", "-tzip", "-mm=Deflate64", "-bd", "-bso0", "OUT"]
         + everything, False, 1),
        ("7z-bzip2.zip", "7z, bzip2", ["7z", "a", "-tzip", "-mm=BZip2", "-bd", "-bso0", "OUT"] + everything, False, 1),
        ("7z-aes.zip", "7z, AES encrypted", ["7z", "a", "-tzip", "-pfixed-password", "-mem=AES256", "-bd", "-bso0",
                                             "OUT"] + everything, False, 1),
        ("7z-zipcrypto.zip", "7z, ZipCrypto encrypted", ["7z", "a", "-tzip", "-pfixed-password", "-mem=ZipCrypto",
                                                         "-bd", "-bso0", "OUT"] + everything, False, 1),
        ("bsdtar.zip", "bsdtar", ["bsdtar", "--format", "zip", "-cf", "OUT"] + everything, False, 0),
        ("bsdtar-store.zip", "bsdtar, stored", ["bsdtar", "--format", "zip", "--options", "zip:compression=store",
                                                "-cf", "OUT"] + everything, False, 0),
        # The usual way to zip a folder's contents names every entry "./...".
        ("bsdtar-dot.zip", "bsdtar of the folder's contents: './' names", ["bsdtar", "--format", "zip", "-cf", "OUT", "."],
         False, 0),
        # Written to a pipe, bsdtar fills its last block with zeros: bytes after the end record.
        ("bsdtar-streamed.zip", "bsdtar to a pipe: zero padding after the end record",
         ["bsdtar", "--format", "zip", "-cf", "-"] + everything, True, 0),
    ]


def _run_tool(folder, output, command, streamed):
    command = [output if word == "OUT" else word for word in command]
    environment = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC")
    if streamed:  # through a pipe, so the tool cannot seek back and writes data descriptors
        with subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE, env=environment) as tool:
            data = tool.stdout.read()
        if tool.returncode != 0:
            raise SystemExit("%s failed" % command)
        return data
    subprocess.run(command, cwd=folder, check=True, env=environment)
    with open(output, "rb") as archive:
        return archive.read()


def _stdin_zip64(folder, probe):
    """Info-ZIP packing its standard input writes ZIP64 fields; zipnote then names the entry."""
    output = os.path.join(folder, "stdin.zip")
    subprocess.run(["zip", "-q", output, "-"], input=probe, check=True)
    subprocess.run(["zipnote", "-w", output], input=b"@ -\n@=setup.exe\n", check=True)
    with open(output, "rb") as archive:
        return archive.read()


def all_cases(probe):
    tree = source_tree(probe)
    cases = []
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "tree")
        for name, data in tree:
            path = os.path.join(folder, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                os.utime(os.path.join(root, name), (FIXED_MTIME, FIXED_MTIME))
        os.utime(folder, (FIXED_MTIME, FIXED_MTIME))  # bsdtar of "." lists the folder itself
        for file, label, command, streamed, exit_code in _tool_runs():
            data = _run_tool(folder, os.path.join(scratch, file), command, streamed)
            cases.append(Case(file, exit_code, label, maker=command[0], tree=tree if exit_code == 0 else [], data=data))
        cases.append(Case("zip-stdin-zip64.zip", 0, "Info-ZIP zip from stdin (ZIP64 fields)", maker="zip",
                          tree=[("setup.exe", probe)], data=_stdin_zip64(scratch, probe)))
    entries = [(name, data, DEFLATED) for name, data in tree]
    for file, streamed, label in (("python.zip", False, "Python zipfile"),
                                  ("python-streamed.zip", True, "Python zipfile to a pipe (data descriptors)")):
        cases.append(Case(file, 0, label, maker="python", tree=tree, data=bytes(zip_bytes(entries, streamed))))
    stored = [(name, data, STORED) for name, data in tree]
    cases.append(Case("python-streamed-store.zip", 0, "Python zipfile to a pipe, stored (data descriptors)",
                      maker="python", tree=tree, data=bytes(zip_bytes(stored, streamed=True))))
    return cases
