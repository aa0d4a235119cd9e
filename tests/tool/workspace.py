"""The inputs every group of pack rows uses, the workspace that holds them, and the checks of a
pack's outcome that they all make."""
import hashlib
import os

from packing import EXIT_BAD_INPUT, read_bytes, write_bytes, write_tree, write_zip

# 2 KiB that deflate cannot shrink, the same on every run.
INCOMPRESSIBLE = b"".join(hashlib.sha256(bytes([index])).digest() for index in range(64))
APP_FILES = {
    "setup.exe": b"MZ stands in for the setup program. " * 40,
    "docs/readme.txt": b"read me\n" * 100,
    "docs/empty/": None,
    "data.bin": INCOMPRESSIBLE,
    "Z\u00fcrich-\u03a9-\u65e5.cmd": "@echo Gr\u00fc\u00dfe".encode(),
    "product.msi": b"stands in for a Windows Installer package",
    "a/b/c/deep.txt": b"deep",
}

VERSION_OPTIONS = {  # option: (string name, value, as inspect shows it)
    "--product": ("ProductName", "Müller Werkzeug", '"Müller Werkzeug"'),
    "--company": ("CompanyName", 'Müller & Söhne "Werkzeug" GmbH', r'"Müller & Söhne \"Werkzeug\" GmbH"'),
    "--description": ("FileDescription", "Einrichtung für Müller Werkzeug 日", '"Einrichtung für Müller Werkzeug 日"'),
    "--copyright": ("LegalCopyright", "© 2026 Müller", '"© 2026 Müller"'),
}
VERSION_ARGUMENTS = tuple(item for option, (_, value, _) in VERSION_OPTIONS.items() for item in (option, value))
VERSION = "2.5.0.77"

ARGUMENTS = '/S /D="C:\\Program Files\\Müller"\tend'


class Workspace:
    """The inputs the rows pack, in a temporary folder, and a fresh output folder per use."""

    def __init__(self, root, packer, stub, icon):
        self.root = root
        self.packer = packer
        self.inputs = os.path.join(root, "in")
        self.app = self.input("app", files=APP_FILES)
        self.zip = os.path.join(self.inputs, "app.zip")
        write_zip(self.zip, {name: data or b"" for name, data in APP_FILES.items()})
        self.stub = self.input("stub.exe", read_bytes(stub))
        self.icon = self.input("icon.ico", read_bytes(icon))
        self._outputs = 0

    def input(self, name, data=None, files=None):
        """A further input: a file holding `data`, a folder holding `files` (write_tree), or just
        the name of neither."""
        path = os.path.join(self.inputs, name)
        if files is not None:
            write_tree(path, files)
        elif data is not None:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            write_bytes(path, data)
        return path

    def output_folder(self):
        self._outputs += 1
        path = os.path.join(self.root, f"out{self._outputs}")
        os.makedirs(path)
        return path

    def pack(self, payload_path, *options, output=None, stub=None, packer=None, cwd=None, extra_env=None):
        """Runs pack with --stub (default: the stub) and -o (default: Setup.exe in a fresh output
        folder) before `options`, where a later --stub or -o counts instead; returns the result
        and the output's path."""
        packer = packer or self.packer
        output = output or os.path.join(self.output_folder(), "Setup.exe")
        takes_file = {"--stub", "--icon", "-o"}
        named = [packer.path(value) if option in takes_file else value
                 for option, value in zip((None,) + options[:-1], options)]
        # A payload named relative to another working directory is passed as it is.
        payload_path = payload_path if cwd else packer.path(payload_path)
        result = packer.run("pack", payload_path, "--stub", packer.path(stub or self.stub),
                            "-o", packer.path(output), *named, cwd=cwd, extra_env=extra_env)
        return result, output

    def inspect(self, image):
        return self.packer.run("inspect", self.packer.path(image))


def listing(folder):
    return sorted(os.path.relpath(os.path.join(where, name), folder)
                  for where, folders, files in os.walk(folder) for name in folders + files)


def files_in(folder):
    """Name -> bytes of the files directly in `folder`."""
    return {entry.name: read_bytes(entry.path) for entry in os.scandir(folder) if entry.is_file()}


def packed(report, row, result, output):
    """True, with nothing said on stderr and no temporary file beside it, when pack succeeded."""
    return (report.equal(f"{row}: exit code (stderr {result.err!r})", 0, result.code)
            and report.equal(f"{row}: stderr", "", result.err)
            and report.equal(f"{row}: output folder", [os.path.basename(output)], listing(os.path.dirname(output))))


def check_refusal(report, row, result, fragments):
    """A refusal as the tool makes it: exit code 2 and one line "zipstart: ..." holding `fragments`."""
    lines = result.err.splitlines()
    report.equal(f"{row}: exit code", EXIT_BAD_INPUT, result.code)
    if report.equal(f"{row}: lines on stderr ({result.err!r})", 1, len(lines)) and report.check(
            f"{row}: message starts with 'zipstart: '", lines[0].startswith("zipstart: "), lines[0]):
        missing = [fragment for fragment in fragments if fragment not in lines[0]]
        report.check(f"{row}: message names the fault", not missing, f"{missing} not in {lines[0]!r}")
