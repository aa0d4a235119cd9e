"""Sound archives as the other tools authors use write them, each with the tree it must extract
to, and the few refusals among them whose reason pack must give as the launcher does. Made with
the real tools where Debian has them (7z, Info-ZIP's zip, Python's zipfile, Go's archive/zip),
else field by field as those writers lay them out (Java's unsigned data descriptors, 7-Zip's host
byte, Commons Compress's Zip64 blocks, the code page 437 names and Unicode path fields of Windows'
compressed folders and WinZip)."""
import io
import os
import struct
import subprocess
import tempfile
import zipfile

from archive_writer import FIXED_TIME
from case_table import Case
from raw_zip import RawEntry, archive, unicode_path_block
from real_tools import source_tree

README = b"Read me first.\r\n" * 50
UTF8_FLAG = 0x0800
LZMA = 14
# What 7-Zip and Python's zipfile write before the LZMA properties: the SDK's version, then 5.
LZMA_VERSION_AND_SIZE = b"\x09\x14\x05\x00"


def _tree(probe):
    return [("setup.exe", probe), ("readme.txt", README), ("data/table.bin", bytes(range(256)) * 8)]


def _raw_case(file, label, entries, maker="crafted", exit_code=0):
    tree = [(entry.name.decode("utf-8"), entry.content) for entry in entries] if exit_code == 0 else []
    return Case(file, exit_code, label, maker=maker, tree=tree, data=archive(entries))


def _with_names(entries, names):
    """The same entries under stored names, each with the UTF-8 name it must extract to."""
    return [(RawEntry(stored, content), name) for (_, content), (stored, name) in zip(entries, names)]


def _layout_cases(probe):
    tree = _tree(probe)
    plain = [RawEntry(name.encode(), content) for name, content in tree]

    def varied(**fields):
        return [RawEntry(e.name, e.content, **fields) for e in plain]

    return [
        _raw_case("unsigned-descriptors.zip", "data descriptors without their signature (Go, Java)",
                  varied(descriptor="unsigned")),
        _raw_case("unsigned-descriptors-zip64.zip", "Zip64 data descriptors without their signature",
                  varied(descriptor="unsigned", zip64=True)),
        _raw_case("version-host-byte.zip", "version needed 0x0314: Unix host byte, version 2.0 (7-Zip on Unix)",
                  varied(version_needed=0x0314)),
        _raw_case("zip64-spare-fields.zip", "Zip64 blocks holding more fields than deferred (Commons Compress)",
                  varied(zip64=True, spare_zip64_field=True)),
    ]


def _name_cases(probe):
    """Names stored without the UTF-8 flag, and what they must extract as."""
    setup = RawEntry(b"setup.exe", probe)
    cp437 = [(b"\x9abersicht.txt", "\u00dcbersicht.txt"), (b"Gr\x81\xe1e/Stra\xe1e.txt", "Gr\u00fc\u00dfe/Stra\u00dfe.txt"),
             (b"\xe0\xe1\xe2/\xc9\xcd\xbb.txt", "\u03b1\u00df\u0393/\u2554\u2550\u2557.txt")]
    japanese = "\u65e5\u672c\u8a9e.txt"
    stale = RawEntry(b"\x8e.txt", b"stale", extra=unicode_path_block(b"renamed.txt", "other.txt".encode()))
    cases = []
    entries = [setup] + [RawEntry(stored, README) for stored, _ in cp437]
    cases.append(Case("cp437-names.zip", 0, "names in code page 437 (Windows' compressed folders)",
                      tree=[("setup.exe", probe)] + [(name, README) for _, name in cp437], data=archive(entries)))
    winzip = [setup, RawEntry(b"___.txt", README, extra=unicode_path_block(b"___.txt", japanese.encode())), stale]
    cases.append(Case("unicode-path.zip", 0, "Unicode path fields, one made for another name (WinZip)",
                      tree=[("setup.exe", probe), (japanese, README), ("\u00c4.txt", b"stale")], data=archive(winzip)))
    device = [setup, RawEntry(b"COM\xfd", b"device")]
    cases.append(Case("cp437-device-name.zip", 1, "a device name in code page 437 (COM\u00b2)", data=archive(device)))
    return cases


def _write_tree(folder, tree):
    for name, data in tree:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(data)


def _tool_output(command, folder):
    """What `command`, run in `folder`, writes to stdout; Go's build cache goes beside the folder."""
    cache = os.path.join(os.path.dirname(folder), "go-cache")
    environment = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC", GOCACHE=cache)
    return subprocess.run(command, cwd=folder, env=environment, check=True, stdout=subprocess.PIPE).stdout


def _tool_cases(probe):
    """Non-ASCII names as Info-ZIP's zip on Linux writes them (UTF-8, no flag) and as Go does
    (UTF-8, flagged, every entry streamed)."""
    tree = [("setup.exe", probe), ("Z\u00fcrich/\u03a9 \u65e5\u672c.txt", README), ("data/readme.txt", README)]
    go_writer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "go_writer", "main.go")
    cases = []
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "tree")
        _write_tree(folder, tree)
        for file, label, maker, command in (
                ("zip-utf8-names.zip", "Info-ZIP zip: UTF-8 names without the flag", "zip",
                 ["zip", "-q", "-X", "-r", "-", "."]),
                ("go.zip", "Go archive/zip: streamed, UTF-8 names flagged", "go", ["go", "run", go_writer, "."])):
            cases.append(Case(file, 0, label, maker=maker, tree=tree, data=_tool_output(command, folder)))
    return cases


def _7z_lzma_stream(folder, name, data):
    """Raw LZMA data of `data` without an end marker, as 7z packs it into a .7z archive (which
    knows the size), and the 5 property bytes that stream was made with."""
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)
    solid = os.path.join(folder, name + ".7z")
    subprocess.run(["7z", "a", "-t7z", "-m0=LZMA:d=1m:lc=3:lp=0:pb=2", "-mf=off", "-mhc=off", "-mtc=off", "-mtm=off",
                    "-mta=off", "-bd", "-bso0", solid, name], cwd=folder, check=True)
    with open(solid, "rb") as archive_file:
        packed = archive_file.read()
    next_header_offset = struct.unpack_from("<Q", packed, 12)[0]
    return packed[32:32 + next_header_offset], bytes([0x5D]) + struct.pack("<I", 1 << 20)


def _zip_with_7z(folder, tree, file, options):
    _write_tree(os.path.join(folder, "tree"), tree)
    output = os.path.join(folder, file)
    subprocess.run(["7z", "a", "-tzip", *options, "-bd", "-bso0", output, "."], cwd=os.path.join(folder, "tree"),
                   check=True)
    with open(output, "rb") as archive_file:
        return archive_file.read()


def _python_lzma(tree):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_LZMA) as writer:
        writer.writestr(zipfile.ZipInfo("empty folder/", FIXED_TIME), b"", zipfile.ZIP_LZMA)
        for name, data in tree:
            writer.writestr(zipfile.ZipInfo(name, FIXED_TIME), data, zipfile.ZIP_LZMA)
    return out.getvalue()


def _lzma_cases(probe):
    tree = _tree(probe)
    cases = [Case("python-lzma.zip", 0, "Python zipfile, LZMA with end markers, an LZMA folder entry",
                  maker="python", tree=tree, data=_python_lzma(tree))]
    with tempfile.TemporaryDirectory() as scratch:
        folder = os.path.join(scratch, "7z-lzma")
        os.makedirs(folder)
        cases.append(Case("7z-lzma.zip", 0, "7z, LZMA (version needed 6.3)", maker="7z", tree=tree,
                          data=_zip_with_7z(folder, tree, "7z-lzma.zip", ["-mm=LZMA"])))
        stream, properties = _7z_lzma_stream(scratch, "setup.exe", probe)
    header = LZMA_VERSION_AND_SIZE + properties
    sized = RawEntry(b"setup.exe", probe, stored=header + stream, method=LZMA, version_needed=63)
    cases.append(_raw_case("lzma-no-end-marker.zip", "LZMA without an end marker (7z's stream, ends at its size)",
                           [sized], maker="7z"))
    cut = RawEntry(b"setup.exe", probe, stored=header + stream[:len(stream) // 2], method=LZMA)
    cases.append(_raw_case("lzma-cut.zip", "LZMA stream cut in half, sizes to match", [cut], exit_code=1))
    bad = RawEntry(b"setup.exe", probe, stored=LZMA_VERSION_AND_SIZE + b"\xe1" + properties[1:] + stream, method=LZMA)
    cases.append(_raw_case("lzma-bad-properties.zip", "LZMA properties byte 225 (pb 5)", [bad], exit_code=1))
    return cases


def all_cases(probe):
    return _layout_cases(probe) + _name_cases(probe) + _tool_cases(probe) + _lzma_cases(probe)
