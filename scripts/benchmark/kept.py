"""What the benchmark keeps in the zipstart cache between runs (installers, archives, staged
trees): kept while runs use it, removed once no run has for CACHE_DAYS."""

import os
import shutil
import time

CACHE_DAYS = 14


def used(path):
    """Marks `path`, a file or folder, as used now."""
    os.utime(path)


def forget_unused(folder, pattern):
    """Removes what matches `pattern` in `folder` and has not been used for CACHE_DAYS."""
    oldest = time.time() - CACHE_DAYS * 86400
    for path in folder.glob(pattern):
        if path.stat().st_mtime < oldest:
            if path.is_dir():
                shutil.rmtree(path)
            else:
                path.unlink()
