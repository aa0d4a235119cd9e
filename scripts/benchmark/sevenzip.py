"""The peer archive of the real tree: `7z a -t7z -mx9` (solid LZMA2, 7z's x86 filter on PE files),
made once per staged tree and kept in the zipstart cache while runs use it, with the seconds making
it took and the cores it had, which the report sets against the packer's solid setup."""

import json
import os
import subprocess
import time
from pathlib import Path

import kept
from measure import RunFailed

COMMAND = ["7z", "a", "-t7z", "-mx9", "-bso0", "-bsp0"]


def archive_path(cache, staged_name):
    """Where the archive of the staged tree named `staged_name` lies, made or not."""
    return Path(cache) / "benchmark-7z" / f"{staged_name}.7z"


def prepare(cache, folder, say):
    """The archive of `folder`, made when missing; returns (archive, {"seconds": ..., "cores": ...})
    of its making."""
    archive = archive_path(cache, folder.name)
    record = archive.with_suffix(".json")
    archive.parent.mkdir(parents=True, exist_ok=True)
    kept.forget_unused(archive.parent, "*")
    if archive.exists() and record.exists():
        kept.used(archive)
        kept.used(record)
        return archive, json.loads(record.read_text())
    say(f"making {archive.name} with {' '.join(COMMAND[:4])}, kept for later runs", end="")
    partial = archive.with_suffix(".partial")
    started = time.perf_counter()
    # From inside the folder, so that the archive's names are relative to it.
    result = subprocess.run([*COMMAND, str(partial), "."], cwd=folder, capture_output=True, text=True)
    seconds = time.perf_counter() - started
    if result.returncode != 0:
        partial.unlink(missing_ok=True)
        raise RunFailed(f"7z a exited {result.returncode}: {result.stderr.strip()}")
    print(f": {seconds:.1f} s, {partial.stat().st_size:,} bytes", flush=True)
    made = {"seconds": seconds, "cores": os.cpu_count()}
    record.write_text(json.dumps(made))
    partial.rename(archive)
    return archive, made
