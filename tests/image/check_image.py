#!/usr/bin/python3
"""Reads the built launcher images and checks what Windows and deployment tools see in them:
headers, resources, manifests, version, build identity, icon, imports and load configuration.

usage: check_image.py LAUNCHER.exe PACKED.exe
The first is the bare launcher (no payload), the second one with a payload written in.
Prints every failing row and ends with "N passed, M failed"; exits 1 if anything failed.
"""
import os
import sys
from dataclasses import dataclass

import pefile

import header_checks
import icon_checks
import identity_checks
import import_checks
import load_config_checks
import manifest_checks
import resource_checks
import version_checks
from report import Row, Tally
from resources import read_resources

CHECKS = (header_checks, resource_checks, manifest_checks, version_checks, identity_checks, icon_checks,
          import_checks, load_config_checks)


@dataclass
class Image:
    path: str
    pe: pefile.PE
    resources: dict
    has_payload: bool


def check(tally, path, has_payload):
    label = os.path.basename(path)
    pe = pefile.PE(path)
    image = Image(path, pe, read_resources(pe), has_payload)
    for module in CHECKS:
        try:
            found = module.rows(image)
        except Exception as error:  # a malformed image must show up as a failure, not a traceback
            found = [Row(f"{module.__name__} readable", "no error", repr(error))]
        for row in found:
            tally.add(label, row)


def main(launcher, packed):
    tally = Tally()
    check(tally, launcher, has_payload=False)
    check(tally, packed, has_payload=True)
    print(tally.summary())
    return 1 if tally.failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
