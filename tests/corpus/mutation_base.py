"""The intact payload the mutation test damages at random, and where its records lie.

mutation-base.ranges holds "begin end" byte ranges of headers, names, extra fields, data
descriptors and the central directory: damage there changes the structure, damage elsewhere
mostly only one file's bytes, so the test aims most of its mutations at these ranges.
"""
import os

import zip_layout as z
from archive_writer import DEFLATED, STORED, files_of, zip_bytes
from case_table import write_tree


def entries(probe):
    return [
        ("setup.exe", probe, DEFLATED),
        ("data/", b"", STORED),
        ("data/table.bin", bytes(range(256)) * 4, STORED),
        ("data/readme.txt", b"readme\r\n" * 100, DEFLATED),
        ("data/sub/empty.txt", b"", STORED),
        ("notes.txt", b"short", STORED),
    ]


def write(output_dir, probe):
    data = zip_bytes(entries(probe))
    with open(os.path.join(output_dir, "mutation-base.zip"), "wb") as out:
        out.write(data)
    write_tree(os.path.join(output_dir, "mutation-base.zip.tree"), files_of(entries(probe)))
    with open(os.path.join(output_dir, "mutation-base.ranges"), "w", newline="\n") as out:
        out.write("".join("%d %d\n" % span for span in z.record_ranges(data)))
