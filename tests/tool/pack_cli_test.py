#!/usr/bin/python3
"""Runs `zipstart pack` and `zipstart inspect` as a setup author would, on the host: help, version
and command lines they cannot read, every input they refuse, reproducible output, version strings and icon, elevation, signing, what inspect reports, and the solid layout.
With a Windows build of the packer, also that it writes the same bytes as the host build.

usage: pack_cli_test.py --packer ZIPSTART --stub LAUNCHER.exe --icon FILE.ico [--sign]
                        [--windows-packer ZIPSTART.exe --wine-run WINE-RUN.sh]
The stub's payload is never run here, so any image with the launcher's resources will do.
--sign adds the signing rows, which need osslsigncode and openssl on the PATH.
Prints every failing row and ends with "N passed, M failed"; exits 1 if anything failed.
"""
import argparse
import sys
import tempfile

import command_line
import elevation
import inspection
import packed_output
import refusals
import signing
import solid
import windows_packer
from packing import Packer, Report
from workspace import Workspace


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--packer", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--sign", action="store_true")
    parser.add_argument("--windows-packer")
    parser.add_argument("--wine-run")
    arguments = parser.parse_args()
    if bool(arguments.windows_packer) != bool(arguments.wine_run):
        parser.error("--windows-packer and --wine-run go together")
    report = Report()
    with tempfile.TemporaryDirectory(prefix="zipstart-pack-") as root:
        work = Workspace(root, Packer(arguments.packer), arguments.stub, arguments.icon)
        command_line.check_command_line(report, work)
        refusals.check_bad_inputs(report, work)
        packed_output.check_reproducible(report, work)
        packed_output.check_folder_archive(report, work)
        packed_output.check_target_and_arguments(report, work)
        packed_output.check_version_and_icon(report, work)
        if arguments.sign:
            signing.check_signing(report, work)
        inspection.check_inspect(report, work)
        inspection.check_progress_title(report, work)
        elevation.check_elevation(report, work)
        solid.check_solid(report, work)
        if arguments.windows_packer:
            windows_packer.check_windows_packer(report, work, Packer(arguments.windows_packer, arguments.wine_run))
    return report.finish()


if __name__ == "__main__":
    sys.exit(main())
