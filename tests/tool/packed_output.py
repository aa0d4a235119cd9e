"""What `zipstart pack` writes: the same bytes whatever the file system says, the folder's ZIP,
the target and arguments, the version block and icon, and every other resource as in the stub."""
import io
import os
import subprocess
import zipfile

import pefile

import icons
from packing import (ARCHIVE_ID, ARGUMENTS_ID, PAYLOAD_TYPE, RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_VERSION,
                     TARGET_ID, payload, read_bytes, resources, write_bytes)
from workspace import APP_FILES, ARGUMENTS, VERSION, VERSION_ARGUMENTS, VERSION_OPTIONS, packed

EARLIEST_ZIP_TIME = (1980, 1, 1, 0, 0, 0)
ZSTD_METHOD, ZSTD_VERSION_NEEDED = 93, 63
MANY_FILES = 65_600  # more than the 65,535 entries an end record counts
ICON_GROUP_ID = 131
VERSION_FIXED = (0x0002_0005, 0x0000_004D) * 2  # of VERSION: file version, then product version; MS, LS
# 380 KB of text whose zstd entry differs from level to level (levels 12 to 19 write the same bytes
# for the small files of APP_FILES), so that a pack's level shows in its bytes.
LEVEL_TEXT = b"".join(b"%08d %s\n" % (index * 7919 % 1000003, b"row" * (index % 7)) for index in range(20_000))


def touch_all(folder, seconds, mode):
    for where, folders, files in os.walk(folder):
        for name in files:
            os.chmod(os.path.join(where, name), mode)
        for name in folders + files:
            os.utime(os.path.join(where, name), (seconds, seconds))


def check_reproducible(report, work):
    # The same files written in the opposite order, with other times and permissions, packed
    # from other working directories under other names.
    first = work.input("same-1", files=APP_FILES)
    second = work.input("same-2", files=dict(reversed(list(APP_FILES.items()))))
    touch_all(first, 1_000_000_000, 0o644)
    touch_all(second, 1_700_000_000, 0o755)
    outputs = []
    for row, payload_path, cwd in (("relative, from its parent", "same-1", work.inputs),
                                   ("as '.', from inside it", ".", second)):
        result, output = work.pack(payload_path, "--run", "setup.exe", cwd=cwd)
        if packed(report, f"reproducible: {row}", result, output):
            outputs.append(read_bytes(output))
    report.check("reproducible: the two packs are byte-identical", len(outputs) == 2 and outputs[0] == outputs[1],
                 "they differ")

    # zstd entries, compressed on one thread and on many: the same bytes.
    zstd_outputs = []
    for threads in ("1", "7"):
        result, output = work.pack(first, "--run", "setup.exe", "--compress", "zstd", "--level", "9",
                                   extra_env={"ZIPSTART_PACK_THREADS": threads})
        if packed(report, f"reproducible: zstd on {threads} threads", result, output):
            zstd_outputs.append(read_bytes(output))
    report.check("reproducible: zstd on 1 and 7 threads is byte-identical",
                 len(zstd_outputs) == 2 and zstd_outputs[0] == zstd_outputs[1], "they differ")

    result, output = work.pack(work.zip, "--run", "setup.exe")
    if packed(report, "existing zip", result, output):
        original = read_bytes(work.zip)
        report.check("existing zip: found byte for byte in the output", original in read_bytes(output),
                     "not found")
        report.equal("existing zip: is the archive resource", original, payload(output, ARCHIVE_ID))


def check_folder_archive(report, work):
    """The ZIP a folder becomes: every file as it was, names in byte order, one fixed time. Deflated,
    which Python's zipfile reads."""
    rows = (("no SOURCE_DATE_EPOCH", None, EARLIEST_ZIP_TIME),
            ("SOURCE_DATE_EPOCH 1700000000", "1700000000", (2023, 11, 14, 22, 13, 20)),
            ("SOURCE_DATE_EPOCH before 1980", "0", EARLIEST_ZIP_TIME))
    for row, epoch, time in rows:
        row = f"folder archive, {row}"
        result, output = work.pack(work.app, "--run", "setup.exe", "--compress", "deflate",
                                   extra_env={"SOURCE_DATE_EPOCH": epoch} if epoch else None)
        if not packed(report, row, result, output):
            continue
        archive = zipfile.ZipFile(io.BytesIO(payload(output, ARCHIVE_ID)))
        entries = archive.infolist()
        names = [entry.filename for entry in entries]
        report.equal(f"{row}: names in byte order", sorted(names, key=lambda name: name.encode()), names)
        report.equal(f"{row}: times", {time}, {entry.date_time for entry in entries})
        report.equal(f"{row}: extra fields", {b""}, {entry.extra for entry in entries})
        files = {name: data for name, data in APP_FILES.items() if data is not None}
        report.equal(f"{row}: files", files, {entry.filename: archive.read(entry) for entry in entries
                                              if not entry.is_dir()})
        report.check(f"{row}: the empty folder has an entry", "docs/empty/" in names, names)
        methods = {entry.filename: entry.compress_type for entry in entries}
        report.equal(f"{row}: methods of a text and of incompressible data",
                     (zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED), (methods["docs/readme.txt"], methods["data.bin"]))
    check_zstd_archive(report, work)
    check_many_entries(report, work)


def check_many_entries(report, work):
    """More entries than an end record can count: the Zip64 end records, as zipfile and the
    launcher's own check (which pack runs) read them."""
    row = "folder archive, 65,600 files"
    files = {"setup.exe": b"MZ"}
    files.update({f"d{index // 1000:03d}/f{index:05d}.txt": b"" for index in range(MANY_FILES)})
    result, output = work.pack(work.input("many", files=files), "--run", "setup.exe")
    if packed(report, row, result, output):
        names = zipfile.ZipFile(io.BytesIO(payload(output, ARCHIVE_ID))).namelist()
        report.equal(f"{row}: entries zipfile lists", MANY_FILES + 1, len(names))


def check_zstd_archive(report, work):
    """Without --compress a folder gets zstd entries at level 19: standard method-93 entries, which
    a zstd-aware reader (libarchive's bsdtar) extracts to the same tree."""
    row = "folder archive, no --compress"
    files = dict(APP_FILES, **{"docs/table.txt": LEVEL_TEXT})
    app = work.input("zstd-default", files=files)
    images = {}
    for name, options in (("default", ()), ("level 19", ("--compress", "zstd", "--level", "19")),
                          ("level 18", ("--compress", "zstd", "--level", "18"))):
        result, images[name] = work.pack(app, "--run", "setup.exe", *options)
        if not packed(report, f"{row}: {name}", result, images[name]):
            return
    default, level_19, level_18 = (read_bytes(images[name]) for name in ("default", "level 19", "level 18"))
    report.check(f"{row}: the same bytes as --compress zstd --level 19", default == level_19, "they differ")
    report.check(f"{row}: level 18 writes other bytes", level_18 != level_19, "the same bytes")
    archive = payload(images["default"], ARCHIVE_ID)
    entries = {entry.filename: entry for entry in zipfile.ZipFile(io.BytesIO(archive)).infolist()}
    text, data = entries["docs/readme.txt"], entries["data.bin"]
    report.equal(f"{row}: method and version needed of a text",
                 (ZSTD_METHOD, ZSTD_VERSION_NEEDED), (text.compress_type, text.extract_version))
    report.equal(f"{row}: incompressible data stays stored", zipfile.ZIP_STORED, data.compress_type)
    extracted = os.path.join(work.output_folder(), "zstd-extracted")
    os.makedirs(extracted)
    archive_path = os.path.join(work.output_folder(), "zstd.zip")
    write_bytes(archive_path, archive)
    done = subprocess.run(["bsdtar", "-xf", archive_path, "-C", extracted], capture_output=True, text=True)
    report.equal(f"{row}: bsdtar exit code ({done.stderr.strip()})", 0, done.returncode)
    report.equal(f"{row}: files as bsdtar extracts them", {name: content for name, content in files.items() if content is not None},
                 tree_files(extracted))
    report.check(f"{row}: the empty folder", os.path.isdir(os.path.join(extracted, "docs", "empty")), "missing")


def tree_files(folder):
    found = {}
    for where, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(where, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = read_bytes(path)
    return found


def check_target_and_arguments(report, work):
    rows = (("no --args", (), b"\0"),
            ("empty --args", ("--args", ""), b"\0"),
            ("--args", ("--args", ARGUMENTS), ARGUMENTS.encode()))
    target = "Z\u00fcrich-\u03a9-\u65e5.cmd"
    for row, options, arguments in rows:
        result, output = work.pack(work.app, "--run", target, *options)
        if packed(report, row, result, output):
            report.equal(f"{row}: target resource", target.encode(), payload(output, TARGET_ID))
            report.equal(f"{row}: arguments resource", arguments, payload(output, ARGUMENTS_ID))


# ---- version strings and icon -------------------------------------------------------------------

def version_block(path):
    """(fixed versions, {string name: value} of the first string table) as pefile reads them."""
    pe = pefile.PE(path)
    strings = {}
    for file_info in getattr(pe, "FileInfo", []):
        for block in file_info:
            for table in getattr(block, "StringTable", [])[:1]:
                strings = {key.decode(): value.decode() for key, value in table.entries.items()}
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = tuple(getattr(fixed, field) for field in
                    ("FileVersionMS", "FileVersionLS", "ProductVersionMS", "ProductVersionLS"))
    return numbers, strings


def untouched(resource_map, *types):
    return {key: data for key, data in resource_map.items() if key[0] not in types + (PAYLOAD_TYPE,)}


def well_formed(report, row, output):
    pe = pefile.PE(output)
    # pefile's guess from the share of zero bytes says nothing about the structure.
    warnings = [warning for warning in pe.get_warnings() if not warning.startswith("Byte 0x00 makes up")]
    report.equal(f"{row}: pefile warnings", [], warnings)
    report.equal(f"{row}: checksum", pe.generate_checksum(), pe.OPTIONAL_HEADER.CheckSum)


def check_icon(report, row, output, icon_file, language):
    found = resources(output)
    images = icons.ico_images(read_bytes(icon_file))
    group = icons.group_entries(found[(RT_GROUP_ICON, ICON_GROUP_ID, language)])
    report.equal(f"{row}: icon group entries (width, height, colours, planes, bits, bytes)",
                 [image[:5] + (len(image[5]),) for image in images], [entry[:6] for entry in group])
    report.equal(f"{row}: icon images", [image[5] for image in images],
                 [found.get((RT_ICON, entry[6], language)) for entry in group])
    report.equal(f"{row}: no other icon images", sorted(entry[6] for entry in group),
                 sorted(key[1] for key in found if key[0] == RT_ICON))


def check_version_and_icon(report, work):
    stub_resources = resources(work.stub)
    language = next(key[2] for key in stub_resources if key[:2] == (RT_GROUP_ICON, ICON_GROUP_ID))
    generated = work.input("generated.ico", icons.ico([icons.png_image(256), icons.bitmap_image(20)]))
    for icon_row, icon_file in (("the given icon", work.icon), ("an icon with a PNG image", generated)):
        row = f"version and {icon_row}"
        result, output = work.pack(work.app, "--run", "setup.exe", *VERSION_ARGUMENTS, "--version", VERSION,
                                   "--icon", icon_file)
        if not packed(report, row, result, output):
            continue
        well_formed(report, row, output)
        numbers, strings = version_block(output)
        report.equal(f"{row}: fixed version numbers", VERSION_FIXED, numbers)
        report.equal(f"{row}: fixed flags (no private or special build)", 0, pefile.PE(output).VS_FIXEDFILEINFO[0].FileFlags)
        expected = {name: value for name, value, _ in VERSION_OPTIONS.values()}
        expected.update(FileVersion=VERSION, ProductVersion=VERSION)
        report.equal(f"{row}: version strings", expected, {name: strings.get(name) for name in expected})
        report.equal(f"{row}: the strings the stub has and no others", sorted(version_block(work.stub)[1]),
                     sorted(strings))
        check_icon(report, row, output, icon_file, language)
        replaced = (RT_ICON, RT_GROUP_ICON, RT_VERSION)
        report.equal(f"{row}: every other resource (manifests)", untouched(stub_resources, *replaced),
                     untouched(resources(output), *replaced))

    result, output = work.pack(work.app, "--run", "setup.exe")
    if packed(report, "no version options", result, output):
        well_formed(report, "no version options", output)
        report.equal("no version options: every resource but the payload as in the stub",
                     untouched(stub_resources), untouched(resources(output)))
    report.check("the resources compared include the manifests",
                 any(key[0] == RT_MANIFEST for key in stub_resources), sorted(map(str, stub_resources)))
