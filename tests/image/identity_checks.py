"""The build identity, a resource of its own: this tree's version and the libraries the launcher
links, each with its version, and nothing of the time or the machine of the build. POCO is the
author tool's, never the launcher's."""
import os
import re

from report import Row
from resources import LANG_NEUTRAL, RT_RCDATA

IDENTITY_ID = 600
with open(os.path.join(os.path.dirname(__file__), "..", "..", "VERSION"), encoding="ascii") as version_file:
    VERSION = version_file.readline().strip()
IDENTITY = re.compile(rf"zipstart {re.escape(VERSION)} \(((?:[A-Za-z0-9]+ [0-9][0-9.]*)(?:, [A-Za-z0-9]+ [0-9][0-9.]*)*)\)")
LINKED = {"Boost", "zlib"}


def read_identity(resources):
    """The identity's text, or None when the image has none."""
    data = resources.get((RT_RCDATA, IDENTITY_ID, LANG_NEUTRAL))
    return None if data is None else data.decode("utf-8", "replace")


def rows(image):
    identity = read_identity(image.resources)
    match = IDENTITY.fullmatch(identity or "")
    if not match:
        return [Row("build identity", IDENTITY.pattern, identity)]
    names = {library.split(" ")[0] for library in match.group(1).split(", ")}
    return [
        Row("build identity names the launcher's libraries", LINKED, names & LINKED),
        Row("build identity names POCO", False, "POCO" in names),
    ]
