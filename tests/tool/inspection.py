"""What `zipstart inspect` reports of a packed launcher, of a damaged one and of other files."""
import collections
import hashlib
import io
import os
import zipfile

from packing import (ARCHIVE_ID, EXIT_WOULD_REFUSE, LANG_NEUTRAL, PAYLOAD_TYPE, PROGRESS_TITLE_ID, TARGET_ID,
                     central_records, payload, read_bytes, resource_file_range, resources)
from identity_checks import read_identity
from workspace import ARGUMENTS, VERSION_ARGUMENTS, VERSION_OPTIONS, check_refusal, packed

CENTRAL_NAME_OFFSET = 46
ZSTD_METHOD = 93
ARGUMENTS_SHOWN = r'"/S /D=\"C:\\Program Files\\Müller\"\tend"'
# How each kind of target is started, as inspect shows it, with the arguments "/qn".
STARTS = {
    "setup.exe": r'"<working directory>\setup.exe" /qn',
    "product.msi": r'"<system directory>\msiexec.exe" /i "<working directory>\product.msi" /qn',
    "Z\u00fcrich-\u03a9-\u65e5.cmd": r'"<system directory>\cmd.exe" /d /c "".\Zürich-Ω-日.cmd" /qn"',
}


def items(text):
    """The "key: value" lines of inspect's report."""
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def method_counts(entries):
    """inspect's "methods" line: entries per method, the most used first."""
    names = {zipfile.ZIP_STORED: "stored", zipfile.ZIP_DEFLATED: "deflate", ZSTD_METHOD: "zstd"}
    counts = collections.Counter(names[entry.compress_type] for entry in entries)
    return ", ".join(f"{name} {count}" for name, count in sorted(counts.items(), key=lambda item: -item[1]))


def check_zstd_comparison(report, work, deflated):
    """The same files with zstd: inspect names the method and what deflate would take, which is
    what the deflated pack holds."""
    result, output = work.pack(work.app, "--run", "setup.exe", "--compress", "zstd")
    if not packed(report, "inspect zstd: pack", result, output):
        return
    entries = zipfile.ZipFile(io.BytesIO(payload(output, ARCHIVE_ID))).infolist()
    found = items(work.inspect(output).out)
    data = sum(entry.compress_size for entry in entries)
    report.equal("inspect zstd: methods", method_counts(entries), found.get("methods"))
    report.equal("inspect zstd: entry data", f"{data} bytes", found.get("entry data"))
    as_deflate = int(deflated["entry data"].split()[0])
    # On files this small, zstd's frame headers may cost more than it saves.
    change = f"saves {as_deflate - data}" if as_deflate >= data else f"costs {data - as_deflate}"
    report.equal("inspect zstd: deflate would be", f"{as_deflate} bytes ({change} bytes)",
                 found.get("deflate would be"))


def check_inspect(report, work):
    result, output = work.pack(work.app, "--run", "setup.exe", "--args", ARGUMENTS, *VERSION_ARGUMENTS,
                               "--compress", "deflate")
    if not packed(report, "inspect: pack", result, output):
        return
    archive = payload(output, ARCHIVE_ID)
    entries = zipfile.ZipFile(io.BytesIO(archive)).infolist()
    shown = work.inspect(output)
    report.equal("inspect: exit code", 0, shown.code)
    report.equal("inspect: stderr", "", shown.err)
    expected = {
        "target": '"setup.exe"',
        "arguments": ARGUMENTS_SHOWN,
        "entries": str(len(entries)),
        "methods": method_counts(entries),
        "entry data": f"{sum(entry.compress_size for entry in entries)} bytes",
        "unpacked size": f"{sum(entry.file_size for entry in entries)} bytes",
        "archive size": f"{len(archive)} bytes",
        "archive sha256": hashlib.sha256(archive).hexdigest(),
        "image size": f"{os.path.getsize(output)} bytes",
        "signature": "none",
        "switches": "/zipstart:extract=FOLDER /zipstart:check /zipstart:log=FILE /zipstart:temp=FOLDER /zipstart:help",
        "start": r'"<working directory>\setup.exe" /S /D="C:\Program Files\Müller"\tend',
        "result": 'the launcher would start "setup.exe"',
    }
    expected.update({f"version {name}": shown for name, _, shown in VERSION_OPTIONS.values()})
    # The stub's build identity, which packing keeps.
    expected["stub"] = read_identity(resources(work.stub))
    found = items(shown.out)
    for key, value in expected.items():
        report.equal(f"inspect: {key}", value, found.get(key))

    report.check("inspect: no comparison for deflated entries", "deflate would be" not in found, found)
    check_zstd_comparison(report, work, found)

    for number, (row, offset, replacement, fragments) in enumerate(damaged_payload_rows(output)):
        data = bytearray(read_bytes(output))
        data[offset:offset + len(replacement)] = replacement
        image = work.input(f"damaged-{number}.exe", bytes(data))
        shown = work.inspect(image)
        report.equal(f"inspect, {row}: exit code", EXIT_WOULD_REFUSE, shown.code)
        refused = [line for line in shown.out.splitlines() if line.startswith("refused: ")]
        report.check(f"inspect, {row}: the reason", len(refused) == 1 and all(f in refused[0] for f in fragments),
                     f"{fragments} not in {refused}")

    for target, start in STARTS.items():
        result, output = work.pack(work.app, "--run", target, "--args", "/qn")
        if packed(report, f"inspect {target}: pack", result, output):
            report.equal(f"inspect {target}: start", start, items(work.inspect(output).out).get("start"))

    not_launchers = (("a Linux program", work.packer.program), ("a text file", work.input("text.exe", b"MZ text")),
                     ("the stub without a payload", work.stub), ("a missing file", work.input("missing.exe")))
    for row, path in not_launchers:
        check_refusal(report, f"inspect, {row}", work.inspect(path), [os.path.basename(path)])


def check_progress_title(report, work):
    """--progress stores its title as a resource of its own, which inspect shows; without it, no
    resource at all, so the launcher never shows a window."""
    title = "Installing \u00c4pfel \u65e5"
    rows = (("no --progress", (), None, "none"),
            ("--progress", ("--progress", title), title.encode(), f'"{title}"'))
    for row, options, stored, shown in rows:
        result, output = work.pack(work.app, "--run", "setup.exe", *options)
        if not packed(report, f"{row}: pack", result, output):
            continue
        report.equal(f"{row}: the title resource", stored,
                     resources(output).get((PAYLOAD_TYPE, PROGRESS_TITLE_ID, LANG_NEUTRAL)))
        report.equal(f"{row}: inspect", shown, items(work.inspect(output).out).get("progress window"))


def damaged_payload_rows(image):
    """(row, file offset in `image`, bytes written there, texts the "refused:" line must hold)."""
    offset, size = resource_file_range(image, (PAYLOAD_TYPE, ARCHIVE_ID, 0))
    archive = read_bytes(image)[offset:offset + size]
    first_name = central_records(archive)[0] + CENTRAL_NAME_OFFSET
    name = zipfile.ZipFile(io.BytesIO(archive)).infolist()[0].filename
    end_record = archive.rindex(b"PK\x05\x06")
    target_offset, _ = resource_file_range(image, (PAYLOAD_TYPE, TARGET_ID, 0))
    renamed = bytes([archive[first_name] ^ 0x20])  # another letter case
    return [
        ("a name in the central directory changed", offset + first_name, renamed,
         ["its local header names it", name[1:]]),
        ("the end record's signature gone", offset + end_record, b"PK\0\0", ["no end record"]),
        ("the target renamed", target_offset + len("setu"), b"q", ['"setuq.exe"', "not in the payload"]),
    ]
