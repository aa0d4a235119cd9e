"""What the tool says about itself: the help on stdout when asked for it, one line for each
option the usage names, the version with the libraries it was built with, and the usage on stderr
with exit code 2 for a command line it cannot read."""
import os
import re

from packing import EXIT_BAD_INPUT

with open(os.path.join(os.path.dirname(__file__), "..", "..", "VERSION"), encoding="ascii") as version_file:
    VERSION = version_file.readline().strip()
LIBRARY = r"[A-Za-z0-9]+ [0-9][0-9.]*"
IDENTITY = re.compile(rf"zipstart {re.escape(VERSION)} \(({LIBRARY}(?:, {LIBRARY})*)\)\n")
TOOL_LIBRARIES = {"Boost", "liblzma", "POCO", "zlib", "zstd"}
USAGE_START = "usage: zipstart pack "


def explained_options(help_text):
    """The options the usage names, each with whether a line of the help starts with it."""
    usage, _, explanations = help_text.partition("\n\n")
    options = sorted(set(re.findall(r"(?<![\w-])(--?[a-z]+)", usage)))
    lines = [line.strip() for line in explanations.splitlines()]
    return {option: any(line.startswith(option + " ") or line.startswith(option + ",") for line in lines)
            for option in options}


def check_command_line(report, work):
    asked = (("--help",), ("-h",), ("pack", "--help"), ("pack", work.app, "--run", "setup.exe", "-h"),
             ("inspect", "--help"))
    for arguments in asked:
        row = " ".join(("zipstart",) + arguments[:1] + arguments[-1:])
        shown = work.packer.run(*arguments)
        report.equal(f"{row}: exit code", 0, shown.code)
        report.check(f"{row}: usage on stdout", shown.out.startswith(USAGE_START), shown.out)
        report.equal(f"{row}: stderr", "", shown.err)
        explained = explained_options(shown.out)
        report.check(f"{row}: the usage names --elevation", "--elevation" in explained, sorted(explained))
        report.equal(f"{row}: a line for each option", {option: True for option in explained}, explained)

    shown = work.packer.run("--version")
    report.equal("zipstart --version: exit code", 0, shown.code)
    identity = IDENTITY.fullmatch(shown.out)
    report.check("zipstart --version: the version and the libraries'", identity, shown.out)
    names = {library.split(" ")[0] for library in identity.group(1).split(", ")} if identity else set()
    report.equal("zipstart --version: the libraries named", TOOL_LIBRARIES, names & TOOL_LIBRARIES)

    wrong = (((), None), (("--bogus",), None), (("pack", work.app, "--run", "setup.exe", "--bogus"), "unknown option --bogus"),
             (("pack", work.app, "--run"), "--run needs a value"), (("inspect",), None))
    for arguments, message in wrong:
        row = "zipstart " + " ".join(arguments[:1] + arguments[-1:])
        shown = work.packer.run(*arguments)
        report.equal(f"{row}: exit code", EXIT_BAD_INPUT, shown.code)
        report.equal(f"{row}: stdout", "", shown.out)
        first = f"zipstart: {message}\n" if message else ""
        report.check(f"{row}: {first!r} and the usage on stderr", shown.err.startswith(first + USAGE_START), shown.err)
