"""Setups of the real tree, one per compression method the packer offers, and the archive each
carries, for the launcher's run natively.

A packer that lists no --compress option writes deflate only (and takes no option for it); a
method it does not list is not packed, and its rows are skipped with one line saying why.
"""

import re
import subprocess
import time

import pefile

from measure import RunFailed
from payloads import TARGET_NAME

METHODS = ["deflate", "zstd", "solid"]
# The packer's own method when it offers no choice.
IMPLICIT_METHOD = "deflate"
RESOURCE_TYPE = "BINARY"
ARCHIVE_RESOURCE = 500
OPTION = "--compress"


def offered(packer):
    """(the methods of METHODS that `packer pack` can write, whether it takes --compress), from
    its usage."""
    result = subprocess.run([str(packer), "pack", "--help"], capture_output=True, text=True)
    usage = result.stdout + result.stderr
    if OPTION not in usage:
        return [IMPLICIT_METHOD], False
    return [method for method in METHODS if re.search(rf"\b{method}\b", usage)], True


def pack(packer, stub, folder, run, method, takes_option, image):
    """Packs `folder` into `image` with `method`; returns the seconds it took."""
    command = [packer, "pack", folder, "--run", run, "-o", image, "--stub", stub]
    if takes_option:
        command += ["--compress", method]
    started = time.perf_counter()
    result = subprocess.run(list(map(str, command)), capture_output=True, text=True)
    seconds = time.perf_counter() - started
    if result.returncode != 0:
        raise RunFailed(f"{' '.join(map(str, command))} exited {result.returncode}: {result.stderr.strip()}")
    return seconds


def write_archive(image, archive):
    """Writes the payload archive (resource 500) of the setup `image` to `archive`."""
    pe = pefile.PE(str(image), fast_load=True)
    pe.parse_data_directories([pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.name is None or str(kind.name) != RESOURCE_TYPE:
            continue
        for entry in kind.directory.entries:
            if entry.id == ARCHIVE_RESOURCE:
                data = entry.directory.entries[0].data.struct
                archive.write_bytes(pe.get_data(data.OffsetToData, data.Size))
                pe.close()
                return
    pe.close()
    raise RunFailed(f"{image} holds no archive resource {ARCHIVE_RESOURCE}")


def prepare(tools, packer, stub, staged, methods, takes_option, keys, folder, say):
    """Packs each tree of `staged` ({payload: folder}) into `folder` with every method in `methods`
    that a row of `keys` needs; fills tools.images, tools.pack_seconds and, for the native rows,
    tools.setup_archives."""
    for name, tree in staged.items():
        for method in methods:
            launcher, native = f"launcher-{method}", f"native-{method}"
            if not {launcher, native} & keys:
                continue
            image = folder / f"{launcher}-{name}.exe"
            say(f"packing the {method} setup of {name}", end="")
            seconds = tools.pack_seconds[method, name] = pack(packer, stub, tree, TARGET_NAME, method,
                                                              takes_option, image)
            print(f": {seconds:.1f} s, {image.stat().st_size:,} bytes", flush=True)
            tools.images[launcher, name] = image
            if native in keys:
                tools.setup_archives[method, name] = folder / f"{method}-{name}.zip"
                write_archive(image, tools.setup_archives[method, name])
