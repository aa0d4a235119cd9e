"""Medians, spreads and ratios of the rounds. A ratio pairs each run with the baseline's run on the
same payload in the same round, so a slow moment of a shared machine hits both sides of it."""

import statistics
from dataclasses import dataclass
from typing import Optional, Tuple

from rows import BASELINE, LAUNCHER

Spread = Tuple[float, float, float]  # median, lowest, highest


def spread(values) -> Optional[Spread]:
    values = [v for v in values if v is not None]
    return (statistics.median(values), min(values), max(values)) if values else None


@dataclass
class Summary:
    payload: str
    row: str
    label: str
    wall: Spread  # seconds
    cpu: Optional[Spread]  # seconds
    ratio: Spread  # wall time / the baseline's, paired by round
    cpu_ratio: Optional[Spread]
    peak: Optional[int]  # bytes, highest of the rounds
    size: Optional[int]  # bytes of what the row extracts from


def _paired(runs, baseline, field):
    return [getattr(run, field) / getattr(base, field)
            if getattr(run, field) is not None and getattr(base, field) else None
            for run, base in zip(runs, baseline)]


def summarise(results, rows, payloads, sizes):
    """`results` maps (payload, row key) to that row's measurements, one per round, for the rows
    that apply to the payload; `sizes` (payload, row key) to the bytes the row extracted from."""
    summaries = []
    for payload in payloads:
        baseline = results[payload, BASELINE]
        for row in (row for row in rows if row.applies(payload)):
            runs = results[payload, row.key]
            peaks = [run.peak for run in runs if run.peak is not None]
            summaries.append(Summary(payload, row.key, row.label, spread(run.wall for run in runs),
                                     spread(run.cpu for run in runs), spread(_paired(runs, baseline, "wall")),
                                     spread(_paired(runs, baseline, "cpu")), max(peaks) if peaks else None,
                                     sizes.get((payload, row.key))))
    return summaries


def paired_ratio(results, payload, row, other):
    """The spread of `row`'s wall time / `other`'s on `payload`, paired by round; None unless both ran."""
    if (payload, row) not in results or (payload, other) not in results:
        return None
    return spread(_paired(results[payload, row], results[payload, other], "wall"))


def peer_ratios(results, peers, payloads):
    """{(payload, peer row key): spread of the launcher's wall time / the peer's, paired by round},
    for the peers that ran beside the launcher."""
    ratios = {(payload, peer): paired_ratio(results, payload, LAUNCHER, peer) for payload in payloads for peer in peers}
    return {key: ratio for key, ratio in ratios.items() if ratio is not None}
