"""The benchmark's payloads: deterministic archives of three shapes, each also written as a stream,
and a real application tree.

A  an application: many files of mixed sizes in a folder tree, over a quarter of the bytes incompressible
B  many small text files (1 to 8 KiB)
C  one large file of text
S  the target alone (start-up cost)
R  a real application tree made from Debian packages (tree.py), zipped in path order
The "-dd" variants hold the same files, written to a stream that cannot seek, as a zip written to
a pipe is: every entry's sizes and CRC follow its data in a data descriptor.
Every archive starts with the target program as "setup.exe". The same seed and scale always give
the same bytes, so archives are cached by a key over this file, the target and the scale.
"""

import hashlib
import math
import os
import random
import shutil
import zipfile
from dataclasses import dataclass
from pathlib import Path

import tree

TARGET_NAME = "setup.exe"
SEED = 1
POOL_BYTES = 4 << 20
CHUNK_BYTES = 64 << 10
WORD_COUNT = 2000
COMPRESS_LEVEL = 6
# A fixed date: the archives must not depend on when they were made.
ENTRY_DATE = (2024, 1, 1, 0, 0, 0)
FILE_MODE = 0o644 << 16
FOLDER_MODE = (0o755 << 16) | 0x10


@dataclass(frozen=True)
class Shape:
    name: str
    summary: str
    files: int
    folders: int
    total_bytes: int  # 0: sizes drawn from small_file_range instead
    small_file_range: tuple = (0, 0)
    incompressible_share: float = 0.0
    size_spread: float = 1.5  # sigma of the log-normal file sizes


SHAPES = {
    "A": Shape("A", "216 MiB in 3,000 files and 160 folders", 3000, 160, 216 << 20, incompressible_share=0.28),
    "B": Shape("B", "20,000 files of 1-8 KiB in 100 folders", 20000, 100, 0, small_file_range=(1024, 8192)),
    "C": Shape("C", "one 1 GiB file of text", 1, 0, 1 << 30),
    "S": Shape("S", "the target alone", 0, 0, 0),
}
# Payload name -> (shape, written as a stream).
PAYLOADS = {"S": ("S", False), "A": ("A", False), "B": ("B", False), "C": ("C", False),
            "A-dd": ("A", True), "B-dd": ("B", True), "R": ("R", False)}
# The payloads made from files on disk rather than generated; the rows made for them only run there.
TREES = {"R"}
# A default run takes the three shapes and start-up at a sixteenth of the size, so that it ends in
# minutes, its NSIS installers included (solid LZMA makes well under 1 MiB a second of these
# payloads on a busy core); the full set (every payload at full size) is there on request.
DEFAULT_PAYLOADS = ["S", "A", "B", "C", "R"]
FULL_PAYLOADS = list(PAYLOADS)
DEFAULT_SCALE = 16


def scaled(shape, scale):
    """The shape shrunk by `scale` (files, folders and bytes), never below one of each it had."""
    if scale == 1:
        return shape

    def shrink(n):
        return max(1, n // scale) if n else 0

    return Shape(shape.name, shape.summary + f" (1/{scale})", shrink(shape.files), shrink(shape.folders),
                 shrink(shape.total_bytes), shape.small_file_range, shape.incompressible_share, shape.size_spread)


class Content:
    """Byte pools that file contents are cut from: word text (deflates to about 37 %) and random bytes."""

    def __init__(self, rng):
        letters = b"abcdefghijklmnopqrstuvwxyz"
        words = [bytes(rng.choice(letters) for _ in range(rng.randint(2, 9))) for _ in range(WORD_COUNT)]
        self.text = b" ".join(rng.choices(words, k=POOL_BYTES // 4))[:POOL_BYTES]
        self.noise = rng.randbytes(POOL_BYTES)

    def bytes(self, rng, size, incompressible_share):
        parts = []
        while size > 0:
            length = min(size, CHUNK_BYTES)
            pool = self.noise if rng.random() < incompressible_share else self.text
            start = rng.randrange(0, POOL_BYTES - length + 1)
            parts.append(pool[start:start + length])
            size -= length
        return b"".join(parts)


def folder_names(rng, count):
    """`count` folders, a tree two levels deep: the square root of `count` at the top, the rest
    below them."""
    tops = [f"app{i:02d}" for i in range(math.isqrt(count))]
    names = list(tops)
    while len(names) < count:
        parent = rng.choice(tops)
        names.append(f"{parent}/part{len(names):04d}")
    return names


def file_sizes(rng, shape):
    if shape.total_bytes == 0:
        return [rng.randint(*shape.small_file_range) for _ in range(shape.files)]
    if shape.files == 1:
        return [shape.total_bytes]
    weights = [rng.lognormvariate(0, shape.size_spread) for _ in range(shape.files)]
    scale = shape.total_bytes / sum(weights)
    sizes = [max(1, int(w * scale)) for w in weights]
    sizes[-1] += shape.total_bytes - sum(sizes)
    return sizes


def kind(name):
    return "tree" if name in TREES else "generated"


def entries(shape, target):
    """(name, bytes) for every entry in archive order; folder names end in '/'."""
    rng = random.Random(SEED)
    content = Content(rng)
    folders = folder_names(rng, shape.folders)
    yield TARGET_NAME, target
    for folder in folders:
        yield folder + "/", b""
    for index, size in enumerate(file_sizes(rng, shape)):
        folder = rng.choice(folders) + "/" if folders else ""
        yield f"{folder}file{index:05d}.dat", content.bytes(rng, size, shape.incompressible_share)


class _Unseekable:
    """What a pipe offers a writer: write and flush, no tell or seek."""

    def __init__(self, file):
        self._file = file

    def write(self, data):
        return self._file.write(data)

    def flush(self):
        self._file.flush()


def folder_entries(folder):
    """(name, bytes) of the target, then of every folder and file below `folder` in path order."""
    yield TARGET_NAME, (folder / TARGET_NAME).read_bytes()
    for parent, folders, files in os.walk(folder):
        folders.sort()
        relative = Path(parent).relative_to(folder)
        if parent != str(folder):
            yield relative.as_posix() + "/", b""
        for name in sorted(files):
            if (relative / name).as_posix() != TARGET_NAME:
                yield (relative / name).as_posix(), (Path(parent) / name).read_bytes()


def write_archive(path, items, streamed):
    """Zips `items`, (name, bytes) pairs, into `path`."""
    with open(path, "wb") as file:
        sink = _Unseekable(file) if streamed else file
        with zipfile.ZipFile(sink, "w", zipfile.ZIP_DEFLATED, compresslevel=COMPRESS_LEVEL) as archive:
            for name, data in items:
                info = zipfile.ZipInfo(name, ENTRY_DATE)
                folder = name.endswith("/")
                info.external_attr = FOLDER_MODE if folder else FILE_MODE
                info.compress_type = zipfile.ZIP_STORED if folder else zipfile.ZIP_DEFLATED
                archive.writestr(info, data)


def cache_key(target, scale):
    digest = hashlib.sha256(Path(__file__).read_bytes())
    digest.update(tree.key().encode())
    digest.update(target)
    digest.update(str(scale).encode())
    return digest.hexdigest()[:16]


def paths(folder, target_path, names, scale):
    """{name: where the archive of payload `name` lies, made or not}: below `folder`, one folder
    per scale (so that a full run and a default one keep each other's payloads) holding one
    generation, named by what decides the bytes."""
    home = Path(folder) / f"scale-1-{scale}" / cache_key(Path(target_path).read_bytes(), scale)
    return {name: home / f"{name}.zip" for name in names}


def sizes(name, scale):
    """(bytes before compression, files) of payload `name` at `scale`, as the cost estimate needs."""
    if name in TREES:
        return tree.FULL_BYTES // scale, tree.FULL_FILES // scale
    shape = scaled(SHAPES[PAYLOADS[name][0]], scale)
    average_small = sum(shape.small_file_range) // 2
    return shape.total_bytes or shape.files * average_small, shape.files


def prepare(folder, target_path, names, scale, staged, say):
    """Writes (or reuses) the archives `names` below `folder`; returns {name: path}. The trees'
    files come from `staged` ({name: folder}). Older generations of the same scale are removed."""
    archives = paths(folder, target_path, names, scale)
    home = next(iter(archives.values())).parent
    target = Path(target_path).read_bytes()
    if home.parent.is_dir():
        for old in home.parent.iterdir():
            if old != home:
                shutil.rmtree(old)
    home.mkdir(parents=True, exist_ok=True)
    for name, path in archives.items():
        shape_name, streamed = PAYLOADS[name]
        if not path.exists():
            say(f"writing payload {name}: {describe(name, scale)}")
            partial = path.with_suffix(".partial")
            items = folder_entries(staged[name]) if name in TREES else entries(scaled(SHAPES[shape_name], scale), target)
            write_archive(partial, items, streamed)
            partial.rename(path)
    return archives


def describe(name, scale):
    if name in TREES:
        return tree.summary(scale)
    shape_name, streamed = PAYLOADS[name]
    return scaled(SHAPES[shape_name], scale).summary + (", data descriptors" if streamed else "")
