"""--elevation: the level it names in both manifests, every other byte of each as in the stub;
without it, the stub's manifests as they are. inspect shows each manifest's level and warns when
they differ. A level pack does not know, or a stub whose manifest names none, is refused."""
import os
import re

from manifest_checks import manifest_rows
from packing import RT_MANIFEST, read_bytes, resources
from workspace import check_refusal, listing, packed

LEVELS = ("asInvoker", "highestAvailable", "requireAdministrator")
LEVEL_ATTRIBUTE = re.compile(rb'(<requestedExecutionLevel\s+level=")([A-Za-z]+)(")')
STUB_LEVELS = {"1031": "requireAdministrator", "1033": "asInvoker"}
WARNING = "warning: the manifests ask for different elevations"


def manifests(path):
    return {key: data for key, data in resources(path).items() if key[0] == RT_MANIFEST}


def with_level(stub_manifests, level):
    return {key: LEVEL_ATTRIBUTE.sub(rb"\g<1>" + level.encode() + rb"\g<3>", data)
            for key, data in stub_manifests.items()}


def inspect_levels(work, output):
    shown = work.inspect(output).out.splitlines()
    levels = {line.split(" ")[1]: line.split(": ", 1)[1] for line in shown
              if line.startswith("manifest ") and " elevation: " in line}
    return levels, any(line.startswith(WARNING) for line in shown)


def without_level(work):
    """The stub with the level attribute of its manifests renamed: a manifest pack cannot set."""
    data = read_bytes(work.stub).replace(b'<requestedExecutionLevel level=', b'<requestedExecutionLevel lovel=')
    return work.input("no-level.exe", data)


def check_elevation(report, work):
    stub_manifests = manifests(work.stub)
    report.equal("elevation: the stub's two manifests", 2, len(stub_manifests))
    rows = [(f"--elevation {level}", ("--elevation", level), level) for level in LEVELS]
    rows.append(("no --elevation", (), None))
    for row, options, level in rows:
        result, output = work.pack(work.app, "--run", "setup.exe", *options)
        if not packed(report, row, result, output):
            continue
        for check in manifest_rows(resources(output), level):
            report.equal(f"{row}: {check.name}", check.expected, check.actual)
        expected = with_level(stub_manifests, level) if level else stub_manifests
        report.equal(f"{row}: the manifests byte for byte but the level", expected, manifests(output))
        levels, warned = inspect_levels(work, output)
        report.equal(f"{row}: inspect's levels",
                     {language: f'"{level or own}"' for language, own in STUB_LEVELS.items()}, levels)
        report.equal(f"{row}: inspect warns that they differ", level is None, warned)

    refusals = (("--elevation of another spelling", ("--elevation", "requireadministrator"), work.stub,
                 ['"requireadministrator"', ", ".join(LEVELS)]),
                ("--elevation into a manifest without a level", ("--elevation", "asInvoker"), without_level(work),
                 ["manifest in language 1031", "level attribute"]))
    for row, options, stub, fragments in refusals:
        result, output = work.pack(work.app, "--run", "setup.exe", *options, stub=stub)
        check_refusal(report, row, result, fragments)
        report.equal(f"{row}: output folder afterwards", [], listing(os.path.dirname(output)))
