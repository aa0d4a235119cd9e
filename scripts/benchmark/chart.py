"""A PNG of every row's wall time as a ratio to unzip, per payload, with the range of the rounds."""

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)

from rows import BASELINE  # noqa: E402

# The target-only payload measures start-up; next to a near-zero unzip its ratios would dwarf the rest.
LEFT_OUT = {"S"}
BAR_GROUP_WIDTH = 0.8


def draw(path, summaries, title):
    payloads = [p for p in dict.fromkeys(s.payload for s in summaries) if p not in LEFT_OUT]
    labels = [label for row, label in dict.fromkeys((s.row, s.label) for s in summaries) if row != BASELINE]
    by_key = {(s.payload, s.label): s for s in summaries}
    width = BAR_GROUP_WIDTH / len(labels)
    figure, axes = plt.subplots(figsize=(11, 5.5))
    for index, label in enumerate(labels):
        # A row that does not run on a payload has no bar there.
        shown = [x for x, p in enumerate(payloads) if (p, label) in by_key]
        ratios = [by_key[payloads[x], label].ratio for x in shown]
        positions = [x + (index - (len(labels) - 1) / 2) * width for x in shown]
        errors = [[r[0] - r[1] for r in ratios], [r[2] - r[0] for r in ratios]]
        axes.bar(positions, [r[0] for r in ratios], width, yerr=errors, capsize=2, label=label)
    axes.axhline(1.0, color="black", linewidth=0.8, linestyle="--", label="unzip -q + rm -rf")
    axes.set_xticks(range(len(payloads)), payloads)
    axes.set_ylabel("wall time / unzip (median, range of rounds)")
    axes.set_title(title)
    axes.legend(fontsize="small", ncol=2)
    figure.tight_layout()
    figure.savefig(path, dpi=110)
    plt.close(figure)
