"""Archives written with Python's zipfile, seekable or streamed, with fixed dates."""
import io
import warnings
import zipfile

FIXED_TIME = (2026, 1, 1, 0, 0, 0)
STORED, DEFLATED = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED


class _Unseekable(io.RawIOBase):
    """An output zipfile cannot seek back in, so that it writes data descriptors."""

    def __init__(self):
        self.buffer = bytearray()

    def writable(self):
        return True

    def write(self, data):
        self.buffer += data
        return len(data)


def zip_bytes(entries, streamed=False, force_zip64=False):
    """entries: (name, bytes, method); a name ending in '/' is a directory. Names are written
    exactly as given, duplicates included."""
    out = _Unseekable() if streamed else io.BytesIO()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # duplicate names are wanted here
        with zipfile.ZipFile(out, "w") as archive:
            for name, data, method in entries:
                info = zipfile.ZipInfo(name, FIXED_TIME)
                info.compress_type = STORED if name.endswith("/") else method
                if name.endswith("/"):
                    info.external_attr = 0o40755 << 16 | 0x10
                with archive.open(info, "w", force_zip64=force_zip64) as member:
                    member.write(data)
    return bytearray(out.buffer if streamed else out.getvalue())


def files_of(entries):
    """The (path, bytes) of the files an exact extraction writes: names with '/' separators and
    without '.' components, which name no folder of their own."""
    return [(_path_of(name), data) for name, data, _ in entries if not name.endswith("/")]


def _path_of(name):
    return "/".join(part for part in name.replace("\\", "/").split("/") if part not in ("", "."))
