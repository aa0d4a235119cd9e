"""What the tool says about itself: the usage on stdout when asked for it, the version with the
libraries it was built with, and the usage on stderr with exit code 2 for a command line it cannot
read."""
import os
import re

from packing import EXIT_BAD_INPUT

with open(os.path.join(os.path.dirname(__file__), "..", "..", "VERSION"), encoding="ascii") as version_file:
    VERSION = version_file.readline().strip()
IDENTITY = re.compile(rf"zipstart {re.escape(VERSION)} \(Boost [0-9.]+, POCO [0-9.]+, zlib [0-9.]+, zstd [0-9.]+\)\n")
USAGE_START = "usage: zipstart pack "


def check_command_line(report, work):
    asked = (("--help",), ("-h",), ("pack", "--help"), ("pack", work.app, "--run", "setup.exe", "-h"),
             ("inspect", "--help"))
    for arguments in asked:
        row = " ".join(("zipstart",) + arguments[:1] + arguments[-1:])
        shown = work.packer.run(*arguments)
        report.equal(f"{row}: exit code", 0, shown.code)
        report.check(f"{row}: usage on stdout", shown.out.startswith(USAGE_START), shown.out)
        report.equal(f"{row}: stderr", "", shown.err)

    shown = work.packer.run("--version")
    report.equal("zipstart --version: exit code", 0, shown.code)
    report.check("zipstart --version: the version and the libraries'", IDENTITY.fullmatch(shown.out), shown.out)

    wrong = (((), None), (("--bogus",), None), (("pack", work.app, "--run", "setup.exe", "--bogus"), "unknown option --bogus"),
             (("pack", work.app, "--run"), "--run needs a value"), (("inspect",), None))
    for arguments, message in wrong:
        row = "zipstart " + " ".join(arguments[:1] + arguments[-1:])
        shown = work.packer.run(*arguments)
        report.equal(f"{row}: exit code", EXIT_BAD_INPUT, shown.code)
        report.equal(f"{row}: stdout", "", shown.out)
        first = f"zipstart: {message}\n" if message else ""
        report.check(f"{row}: {first!r} and the usage on stderr", shown.err.startswith(first + USAGE_START), shown.err)
