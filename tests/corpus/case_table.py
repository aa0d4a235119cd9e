"""The table the integrity test reads, and the tree each runnable archive must extract to.

cases.tsv: one row per archive: file, target, expected exit code, who made it, label.
FILE.tree: for rows expecting 0, the probe report's "file-content:" lines of the exact tree.
"""
import os
import zlib
from dataclasses import dataclass, field


@dataclass
class Case:
    file: str
    exit_code: int
    label: str
    maker: str = "crafted"
    target: str = "setup.exe"
    tree: list = field(default_factory=list)  # (entry name, bytes) of every file; exit 0 only
    data: bytes = b""  # the archive itself


def tree_lines(tree):
    """The lines the probe writes for these files, in its format and with Windows separators."""
    lines = []
    for name, data in tree:
        windows_name = name.replace("/", "\\")
        lines.append("file-content: %d %08x %s" % (len(data), zlib.crc32(data), windows_name))
    return sorted(lines)


def write_table(output_dir, cases):
    files = [case.file for case in cases]
    duplicates = {name for name in files if files.count(name) > 1}
    if duplicates:
        raise SystemExit("two cases write %s" % sorted(duplicates))
    with open(os.path.join(output_dir, "cases.tsv"), "w", encoding="utf-8", newline="\n") as table:
        for case in cases:
            if case.exit_code == 0 and not case.tree:
                raise SystemExit("%s: a runnable case needs its tree" % case.file)
            with open(os.path.join(output_dir, case.file), "wb") as archive:
                archive.write(case.data)
            table.write("\t".join([case.file, case.target, str(case.exit_code), case.maker, case.label]) + "\n")
            if case.exit_code == 0:
                write_tree(os.path.join(output_dir, case.file + ".tree"), case.tree)


def write_tree(path, tree):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("".join(line + "\n" for line in tree_lines(tree)))
