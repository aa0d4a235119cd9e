"""A peer timed under the same Wine as the launcher: self-extractors made with NSIS's makensis from
the same files as each payload, one deflated file by file and one compressed as a whole with LZMA.
Each extracts silently into a folder of its temporary directory and removes that folder again.
They are built for the launcher's word size, so that both run under the same Wine loader.

Making them is the slowest part of a first run (solid LZMA over a 1 GiB payload takes more than
ten minutes on two busy cores), so they are kept in the zipstart cache under a key made of what
decides their bytes: the payload's generation and shape, the compressor, the target, this file
and makensis's version. Payloads of one shape (A and A-dd) share theirs, and every checkout on the
machine shares the cache. Installers not used for kept.CACHE_DAYS are removed.
"""

import hashlib
import shutil
import subprocess
import sys
import time
import zipfile
from pathlib import Path

import kept
from estimate import format_seconds
from measure import RunFailed

# Row key -> makensis's compressor setting.
COMPRESSORS = {"nsis-deflate": "zlib", "nsis-lzma": "/SOLID lzma"}
# The launcher's architecture -> makensis's target of the same word size.
TARGETS = {"i686": "x86-unicode", "x86_64": "amd64-unicode"}
# How often a running makensis is reported: in place on a terminal, else as a new line.
TERMINAL_TICK_SECONDS = 1
LOG_TICK_SECONDS = 60

SCRIPT = """\
Unicode true
Target {target}
SetCompressor {compressor}
OutFile "{installer}"
SilentInstall silent
RequestExecutionLevel user
Section
  SetOutPath "$TEMP\\unpacked"
  File /r "{files}/*"
  SetOutPath "$TEMP"
  RMDir /r "$TEMP\\unpacked"
SectionEnd
"""


def installer_paths(archives, shapes, keys, architecture, cache):
    """{(row key, payload name): where its installer lies in `cache`, made or not}; `shapes` maps
    a payload to its shape's name, and an archive's folder names its generation."""
    version = makensis_version()
    return {(key, name): cache / f"{key}-{architecture}-{shapes[name]}-"
                                 f"{cache_key(archive.parent.name, shapes[name], key, architecture, version)}.exe"
            for name, archive in archives.items() for key in keys}


def prepare(archives, shapes, keys, architecture, cache, estimate, say):
    """Makes the missing installers of the row keys `keys` for every payload in `archives`
    ({name: archive}) into `cache`, reporting each with its elapsed time against
    `estimate(key, payload name)` seconds. Returns {(row key, payload name): installer}."""
    cache.mkdir(parents=True, exist_ok=True)
    installers = installer_paths(archives, shapes, keys, architecture, cache)
    for (key, name), installer in installers.items():
        if installer.exists():
            kept.used(installer)
        else:
            make(archives[name], installer, COMPRESSORS[key], architecture,
                 lambda elapsed, done, what=f"making {installer.name} ({key}, payload {name})":
                 report_progress(say, what, elapsed, estimate(key, name), done))
    kept.forget_unused(cache, "*.exe")
    return installers


def makensis_version():
    if not shutil.which("makensis"):
        raise RunFailed("makensis is missing: scripts/install-packages.sh installs it (Debian's nsis)")
    return subprocess.run(["makensis", "-VERSION"], capture_output=True, text=True).stdout.strip()


def cache_key(*parts):
    digest = hashlib.sha256(Path(__file__).read_bytes())
    for part in parts:
        digest.update(part.encode() + b"\0")
    return digest.hexdigest()[:16]


def report_progress(say, what, elapsed, estimate, done):
    """One line on how long making an installer has taken; on a terminal, rewritten in place."""
    ending = "\r" if sys.stdout.isatty() and not done else "\n"
    say(f"{what}: {format_seconds(elapsed)}" + ("" if done else f" of about {format_seconds(estimate)}"), end=ending)


def make(archive, installer, compressor, architecture, progress):
    """Unpacks `archive` beside `installer`, makes the installer from those files, removes them.
    Calls progress(elapsed seconds, done) while makensis runs and once it is done."""
    files, script, log = (installer.with_suffix(suffix) for suffix in (".files", ".nsi", ".log"))
    shutil.rmtree(files, ignore_errors=True)
    started = time.monotonic()
    try:
        with zipfile.ZipFile(archive) as opened:
            opened.extractall(files)
        script.write_text(SCRIPT.format(target=TARGETS[architecture], compressor=compressor,
                                        installer=installer.with_suffix(".partial"), files=files))
        tick = TERMINAL_TICK_SECONDS if sys.stdout.isatty() else LOG_TICK_SECONDS
        with open(log, "w") as output:
            process = subprocess.Popen(["makensis", "-V2", str(script)], stdout=output, stderr=subprocess.STDOUT)
            while not finished(process, tick):
                progress(time.monotonic() - started, False)
        if process.returncode != 0:
            raise RunFailed(f"makensis failed for {installer.name}:\n{log.read_text()}")
        installer.with_suffix(".partial").rename(installer)
        progress(time.monotonic() - started, True)
    finally:
        shutil.rmtree(files, ignore_errors=True)
        for scratch in (script, log, installer.with_suffix(".partial")):
            scratch.unlink(missing_ok=True)


def finished(process, seconds):
    try:
        process.wait(seconds)
        return True
    except subprocess.TimeoutExpired:
        return False
