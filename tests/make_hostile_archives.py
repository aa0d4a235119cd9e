#!/usr/bin/python3
"""Writes the hostile-archive corpus the integrity tests stamp into launchers, and its table.

usage: make_hostile_archives.py PROBE.exe OUTPUT_DIR
Every archive is generated here, from the probe program and fixed bytes, with zipfile, byte-level
edits and the archive tools of the build machine, except the fuzzer's findings, which are copied
from tests/fuzz/regressions/. OUTPUT_DIR receives the archives, cases.tsv
(see corpus/case_table.py), a .tree file per runnable archive, and mutation-base.zip with its
.tree and .ranges for the mutation test.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus"))

import crafted  # noqa: E402
import disagreements  # noqa: E402
import mutation_base  # noqa: E402
import other_writers  # noqa: E402
import real_tools  # noqa: E402
import regressions  # noqa: E402
import solid  # noqa: E402
import zstd_entries  # noqa: E402
from case_table import write_table  # noqa: E402


def main(probe_path, output_dir):
    os.makedirs(output_dir, exist_ok=True)
    with open(probe_path, "rb") as program:
        probe = program.read()
    write_table(output_dir, crafted.all_cases(probe) + disagreements.all_cases(probe) + real_tools.all_cases(probe) +
                other_writers.all_cases(probe) + zstd_entries.all_cases(probe) + solid.all_cases(probe) +
                regressions.all_cases())
    mutation_base.write(output_dir, probe)


if __name__ == "__main__":
    main(*sys.argv[1:])
