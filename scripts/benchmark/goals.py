"""The real tree's figures against the goals its setups are made for: size against 7z's solid
archive, extraction time natively against `7z x` and under Wine against NSIS's solid LZMA
installer, the launcher's peak working set against its image, and packing time against
`7z a -mx9`. Every figure of each method the packer offered is printed; the goals judge the solid
setup, or say that it was not packed."""

from dataclasses import dataclass
from typing import Dict, Optional

import stats
from payloads import TREES
from rows import SEVEN_ZIP_SOLID
from setups import METHODS

MIB = 1 << 20
JUDGED = "solid"
SIZE_GOAL = 1.10  # × the .7z
NATIVE_GOAL = 1 / 3  # × 7z x of it
WINE_GOAL = 1 / 2  # × NSIS solid LZMA
PEAK_GOAL = 192 * MIB  # beyond the image
PACK_GOAL = 1.0  # × 7z a -mx9


@dataclass
class Figures:
    payload: str
    results: dict  # (payload, row key) -> measurements
    summaries: Dict[tuple, object]  # (payload, row key) -> Summary
    pack_seconds: Dict[str, float]  # method -> seconds
    sevenzip_made: Optional[dict]  # {"seconds", "cores"} of 7z a, or None when it was not made


def _verdict(value, goal):
    return "met" if value <= goal else "not met"


def _goal_line(title, goal_text, cells, judged):
    """One goal: every method's figure, then the verdict on the solid setup's."""
    verdict = f"{_verdict(*judged)}" if judged else f"not judged: no {JUDGED} setup was packed"
    return f"- {title} (goal: {goal_text}): " + "; ".join(cells) + f" — {verdict}"


def _ratio_goal(figures, title, goal_text, goal, row_of, other):
    cells, judged = [], None
    for method in METHODS:
        ratio = stats.paired_ratio(figures.results, figures.payload, row_of(method), other)
        if ratio is None:
            continue
        cells.append(f"{method} {ratio[0]:.2f} ({ratio[1]:.2f}-{ratio[2]:.2f})")
        judged = (ratio[0], goal) if method == JUDGED else judged
    return _goal_line(title, goal_text, cells or ["not run"], judged)


def size_line(figures):
    archive = figures.summaries.get((figures.payload, SEVEN_ZIP_SOLID))
    if archive is None:
        return f"- setup size: not compared (row {SEVEN_ZIP_SOLID} did not run)"
    cells, judged = [], None
    for method in METHODS:
        setup = figures.summaries.get((figures.payload, f"launcher-{method}"))
        if setup is None:
            continue
        ratio = setup.size / archive.size
        cells.append(f"{method} {setup.size:,} bytes ({ratio:.2f}×)")
        judged = (ratio, SIZE_GOAL) if method == JUDGED else judged
    return _goal_line(f"setup size against the .7z's {archive.size:,} bytes", f"at most {SIZE_GOAL:.2f}×",
                      cells or ["not run"], judged)


def peak_line(figures):
    cells, judged = [], None
    for method in METHODS:
        setup = figures.summaries.get((figures.payload, f"launcher-{method}"))
        if setup is None or setup.peak is None:
            continue
        beyond = setup.peak - setup.size
        cells.append(f"{method} +{beyond / MIB:.1f} MiB")
        judged = (beyond, PEAK_GOAL) if method == JUDGED else judged
    return _goal_line("peak working set under Wine beyond the image", f"at most +{PEAK_GOAL // MIB} MiB",
                      cells or ["not run"], judged)


def pack_line(figures):
    made = figures.sevenzip_made
    if made is None:
        return "- packing time: not compared (the .7z was not made)"
    cells = [f"{method} {seconds:.1f} s ({seconds / made['seconds']:.2f}×)"
             for method, seconds in figures.pack_seconds.items()]
    judged = (figures.pack_seconds[JUDGED] / made["seconds"], PACK_GOAL) if JUDGED in figures.pack_seconds else None
    return _goal_line(f"pack time against 7z a -mx9's {made['seconds']:.1f} s (made on {made['cores']} cores)",
                      f"at most {PACK_GOAL:.1f}×", cells or ["not run"], judged)


def lines_of(figures):
    return [f"Real tree {figures.payload} against the goals:", size_line(figures),
            _ratio_goal(figures, "native extraction against 7z x of the .7z", f"at most {NATIVE_GOAL:.2f}×",
                        NATIVE_GOAL, lambda method: f"native-{method}", SEVEN_ZIP_SOLID),
            _ratio_goal(figures, "under Wine against NSIS solid LZMA", f"at most {WINE_GOAL:.2f}×", WINE_GOAL,
                        lambda method: f"launcher-{method}", "nsis-lzma"),
            peak_line(figures), pack_line(figures)]


def report_lines(summaries, results, pack_seconds, sevenzip_made):
    """The goal lines of every tree payload among `summaries`; `pack_seconds` maps (method,
    payload) to seconds, `sevenzip_made` a payload to its .7z's making."""
    by_key = {(s.payload, s.row): s for s in summaries}
    lines = []
    for name in (name for name in dict.fromkeys(s.payload for s in summaries) if name in TREES):
        packed = {method: seconds for (method, payload), seconds in pack_seconds.items() if payload == name}
        lines += [""] + lines_of(Figures(name, results, by_key, packed, sevenzip_made.get(name)))
    return lines
