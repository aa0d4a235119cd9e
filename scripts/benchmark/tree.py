"""The real-tree payload's files: an application tree made from Debian packages, as setups ship them.

Windows PE programs and DLLs as shipped (Wine's builtin DLLs and programs for x86-64 and i386,
MinGW's runtime DLLs), stripped as shipped binaries are; a Python runtime's library with its
bytecode and site packages, without Linux extension modules; its HTML documentation; fonts, icon
themes and message catalogues. The packages are fetched with `apt-get download` and unpacked with
`dpkg-deb -x`, so the tree does not depend on what the host has installed. It is made once into
the zipstart cache under a key over this file (the package list and the rules); the versions of
the packages it was made from are listed beside it.

A scaled tree takes every n-th file in path order, so each kind keeps its share; the target is
added to each staged copy as the other payloads carry it.
"""

import hashlib
import os
import shutil
import subprocess
from dataclasses import dataclass
from pathlib import Path

import kept
from measure import RunFailed


@dataclass(frozen=True)
class Source:
    package: str  # as apt-get download takes it, architecture included where it is not the host's
    folder: str  # inside the package
    destination: str  # inside the tree
    pattern: str = "*"  # of the files taken below `folder`


SOURCES = [
    Source("libwine", "usr/lib/x86_64-linux-gnu/wine/x86_64-windows", "wine/x86_64-windows"),
    Source("libwine:i386", "usr/lib/i386-linux-gnu/wine/i386-windows", "wine/i386-windows"),
    Source("gcc-mingw-w64-i686-posix-runtime", "usr/lib/gcc/i686-w64-mingw32", "mingw/i686", "*.dll"),
    Source("gcc-mingw-w64-x86-64-posix-runtime", "usr/lib/gcc/x86_64-w64-mingw32", "mingw/x86_64", "*.dll"),
    Source("mingw-w64-i686-dev", "usr/i686-w64-mingw32/lib", "mingw/i686", "*.dll"),
    Source("mingw-w64-x86-64-dev", "usr/x86_64-w64-mingw32/lib", "mingw/x86_64", "*.dll"),
    Source("libpython3.11-minimal", "usr/lib/python3.11", "python/Lib"),
    Source("libpython3.11-stdlib", "usr/lib/python3.11", "python/Lib"),
    *(Source(package, "usr/lib/python3/dist-packages", "python/Lib/site-packages")
      for package in ("python3-pip", "python3-setuptools", "python3-pkg-resources", "python3-pygments",
                      "python3-docutils", "python3-jinja2", "python3-babel", "python3-sphinx",
                      "python3-matplotlib")),
    Source("python3.11-doc", "usr/share/doc/python3.11/html", "doc/python"),
    *(Source(package, "usr/share/fonts", "fonts")
      for package in ("fonts-noto-core", "fonts-dejavu-core", "fonts-dejavu-extra", "fonts-liberation2",
                      "fonts-freefont-ttf")),
    *(Source(package, "usr/share/icons", "icons")
      for package in ("adwaita-icon-theme", "breeze-icon-theme", "oxygen-icon-theme")),
    *(Source(package, "usr/share/locale", "locale", "*.mo")
      for package in ("libc-l10n", "gcc-12-locales", "util-linux-locales")),
    Source("nsis-common", "usr/share/nsis", "nsis"),
]
PYTHON_LIBRARY = "python/Lib"
# Linux extension modules have no place in a Windows runtime.
LEFT_OUT_SUFFIXES = (".so",)
STRIP = {0x14C: "i686-w64-mingw32-strip", 0x8664: "x86_64-w64-mingw32-strip"}
# strip writes the time it ran into a PE file's header unless told a fixed one.
REPRODUCIBLE = {**os.environ, "SOURCE_DATE_EPOCH": "0"}
# The full tree as made on 19 December 2026, for estimates and the payload's description.
FULL_BYTES = 625_023_659
FULL_FILES = 27_649


def key():
    return hashlib.sha256(Path(__file__).read_bytes()).hexdigest()[:16]


def home(cache):
    return Path(cache) / "benchmark-tree" / key()


def exists(cache):
    return (home(cache) / "files").is_dir()


def make(cache, say):
    """The full tree in the cache, made when it is missing; returns its folder. Older generations
    are removed; a failed run leaves only its scratch folder, which the next one replaces."""
    folder = home(cache)
    if (folder / "files").is_dir():
        return folder / "files"
    for old in folder.parent.glob("*"):
        shutil.rmtree(old)
    scratch = folder.with_name(folder.name + ".partial")
    shutil.rmtree(scratch, ignore_errors=True)
    say(f"making the real tree from {len({s.package for s in SOURCES})} Debian packages into {folder}")
    roots, versions = unpack_packages(scratch)
    files = scratch / "files"
    for source in SOURCES:
        take(roots[source.package] / source.folder, source.pattern, files / source.destination)
    strip_pe_files(files)
    compile_python(files / PYTHON_LIBRARY)
    (scratch / "packages.txt").write_text("".join(f"{package} {version}\n" for package, version in versions.items()))
    shutil.rmtree(scratch / "packages")
    scratch.rename(folder)
    return folder / "files"


def unpack_packages(scratch):
    """Downloads every package of SOURCES and unpacks each into a folder of its own; returns
    ({package: folder}, {package: version})."""
    debs, packages = scratch / "debs", scratch / "packages"
    debs.mkdir(parents=True)
    names = sorted({source.package for source in SOURCES})
    run(["apt-get", "download", *names], cwd=debs)
    roots, versions = {}, {}
    for deb in sorted(debs.glob("*.deb")):
        name, architecture = (deb_field(deb, field) for field in ("Package", "Architecture"))
        package = name if f"{name}:{architecture}" not in names else f"{name}:{architecture}"
        roots[package] = packages / package
        roots[package].mkdir(parents=True)
        run(["dpkg-deb", "-x", deb, roots[package]])
        versions[package] = deb_field(deb, "Version")
    shutil.rmtree(debs)
    return roots, versions


def deb_field(deb, field):
    return run(["dpkg-deb", "-f", deb, field]).strip()


def run(command, cwd=None, env=None):
    """`command`'s output; its errors only when it fails (apt-get warns on every download made
    as root)."""
    result = subprocess.run(list(map(str, command)), cwd=cwd, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise RunFailed(f"{' '.join(map(str, command))} exited {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def take(source, pattern, destination):
    """Copies the regular files matching `pattern` below `source` into `destination`, keeping
    their relative paths; links and Linux extension modules are left out."""
    for path in sorted(source.rglob(pattern)):
        if path.is_symlink() or not path.is_file() or path.name.endswith(LEFT_OUT_SUFFIXES):
            continue
        target = destination / path.relative_to(source)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(path, target)


def pe_machine(path):
    """The machine field of a PE file, or None for anything else (NE and LE programs start with
    "MZ" too)."""
    with open(path, "rb") as file:
        head = file.read(4096)
    if head[:2] != b"MZ" or len(head) < 0x40:
        return None
    offset = int.from_bytes(head[0x3C:0x40], "little")
    if head[offset:offset + 4] != b"PE\0\0":
        return None
    return int.from_bytes(head[offset + 4:offset + 6], "little")


def strip_pe_files(files):
    by_machine = {}
    for path in sorted(files.rglob("*")):
        if path.is_file():
            by_machine.setdefault(pe_machine(path), []).append(path)
    for machine, tool in STRIP.items():
        paths = by_machine.get(machine, [])
        for start in range(0, len(paths), 200):
            run([tool, "--strip-all", *paths[start:start + 200]], env=REPRODUCIBLE)


def compile_python(library):
    """Bytecode beside every module, as an installed runtime has it: hashed rather than
    timestamped, and with paths relative to the library, so the bytes do not depend on when or
    where the tree was made."""
    run(["python3.11", "-m", "compileall", "-q", "-j", "0", "--invalidation-mode", "unchecked-hash",
         "-s", library, "-p", "Lib", library])


def files_of(folder):
    """Every file below `folder`, relative, in path order."""
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*") if path.is_file())


def stage_name(scale, target_path):
    """The name of the tree's staging at `scale` with the target `target_path`: what decides its files."""
    return f"stage-{key()}-1-{scale}-{hashlib.sha256(Path(target_path).read_bytes()).hexdigest()[:16]}"


def stage(cache, scale, target_path, target_name, say):
    """A copy of the tree at `scale` (every scale-th file in path order) with the target added as
    `target_name`, made of hard links in the cache and kept while runs use it; returns its
    folder."""
    files = make(cache, say)
    name = stage_name(scale, target_path)
    folder = files.parent / name
    kept.forget_unused(files.parent, "stage-*")
    if folder.is_dir():
        kept.used(folder)
        return folder
    scratch = folder.with_name(name + ".partial")
    shutil.rmtree(scratch, ignore_errors=True)
    for index, relative in enumerate(files_of(files)):
        if index % scale == 0:
            (scratch / relative).parent.mkdir(parents=True, exist_ok=True)
            (scratch / relative).hardlink_to(files / relative)
    shutil.copyfile(target_path, scratch / target_name)
    scratch.rename(folder)
    return folder


def summary(scale):
    share = f" (every {scale}th file)" if scale > 1 else ""
    return (f"a real application tree from Debian packages: Windows PE files as shipped, a Python runtime, "
            f"fonts, icons, message catalogues; {FULL_FILES:,} files, {FULL_BYTES / (1 << 20):.0f} MiB{share}")
