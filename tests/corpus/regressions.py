"""The archives that once broke the extraction path, kept in tests/fuzz/regressions/: each must
be refused."""
import os

from case_table import Case

REGRESSIONS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fuzz", "regressions")


def all_cases():
    cases = []
    for name in sorted(os.listdir(REGRESSIONS)):
        with open(os.path.join(REGRESSIONS, name), "rb") as archive:
            cases.append(Case("fuzz-" + name, 1, "fuzzer finding " + name, maker="fuzzer", data=archive.read()))
    return cases
