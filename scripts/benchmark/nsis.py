"""A peer timed under the same Wine as the launcher: self-extractors made with NSIS's makensis from
the same files as each payload, one deflated file by file and one compressed as a whole with LZMA.
Each extracts silently into a folder of its temporary directory and removes that folder again.
They are built for the launcher's word size, so that both run under the same Wine loader, and
cached beside the payloads: payloads of one shape (A and A-dd) share theirs.
"""

import hashlib
import shutil
import subprocess
import zipfile
from pathlib import Path

from measure import RunFailed

# Row key -> makensis's compressor setting.
COMPRESSORS = {"nsis-deflate": "zlib", "nsis-lzma": "/SOLID lzma"}
# The launcher's architecture -> makensis's target of the same word size.
TARGETS = {"i686": "x86-unicode", "x86_64": "amd64-unicode"}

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


def prepare(archives, shapes, keys, architecture, say):
    """Builds (or reuses) the self-extractors of the row keys `keys` for every payload in
    `archives` ({name: archive}); `shapes` maps a payload to its shape's name. Returns
    {(row key, payload name): installer}."""
    if not shutil.which("makensis"):
        raise RunFailed("makensis is missing: scripts/install-packages.sh installs it (Debian's nsis)")
    installers = {}
    for name, archive in archives.items():
        home = archive.parent
        for key in keys:
            installer = home / f"{key}-{architecture}-{shapes[name]}-{script_key()}.exe"
            if not installer.exists():
                say(f"making {installer.name} with makensis from the files of payload {name}")
                make(archive, installer, COMPRESSORS[key], architecture)
            installers[key, name] = installer
    return installers


def script_key():
    """Installers made by another version of this file are made again."""
    return hashlib.sha256(Path(__file__).read_bytes()).hexdigest()[:8]


def make(archive, installer, compressor, architecture):
    """Unpacks `archive` beside `installer`, makes the installer from those files, removes them."""
    files = installer.with_suffix(".files")
    shutil.rmtree(files, ignore_errors=True)
    with zipfile.ZipFile(archive) as opened:
        opened.extractall(files)
    try:
        script = installer.with_suffix(".nsi")
        script.write_text(SCRIPT.format(target=TARGETS[architecture], compressor=compressor,
                                        installer=installer.with_suffix(".partial"), files=files))
        result = subprocess.run(["makensis", "-V2", str(script)], capture_output=True, text=True)
        if result.returncode != 0:
            raise RunFailed(f"makensis failed for {installer.name}:\n{result.stdout}{result.stderr}")
        installer.with_suffix(".partial").rename(installer)
    finally:
        shutil.rmtree(files)
