"""The benchmark's printed table and its CSV files."""

import csv

MIB = 1 << 20


def _spread(figures, digits):
    if figures is None:
        return "-"
    median, low, high = figures
    return f"{median:.{digits}f} ({low:.{digits}f}-{high:.{digits}f})"


def table(summaries):
    """Markdown: one line per payload and row, times in seconds, ratios to unzip, and the size of
    what the row extracted from (the setup, installer or archive)."""
    lines = ["| payload | row | wall s (range) | wall / unzip (range) | CPU s | CPU / unzip | bytes |",
             "|---|---|---|---|---|---|---:|"]
    shown = None
    for s in summaries:
        payload = s.payload if s.payload != shown else ""
        shown = s.payload
        cpu = f"{s.cpu[0]:.2f}" if s.cpu else "-"
        cpu_ratio = f"{s.cpu_ratio[0]:.2f}" if s.cpu_ratio else "-"
        size = f"{s.size:,}" if s.size is not None else "-"
        lines.append(f"| {payload} | {s.label} | {_spread(s.wall, 2)} | {_spread(s.ratio, 2)} | {cpu} | {cpu_ratio} "
                     f"| {size} |")
    return "\n".join(lines)


def overview(summaries):
    """Markdown: one line per row, one column per payload: median wall time and its ratio to unzip."""
    payloads = list(dict.fromkeys(s.payload for s in summaries))
    labels = list(dict.fromkeys(s.label for s in summaries))
    by_key = {(s.label, s.payload): s for s in summaries}
    lines = ["| wall time (× unzip) | " + " | ".join(payloads) + " |", "|---" * (len(payloads) + 1) + "|"]
    for label in labels:
        cells = [f"{by_key[label, p].wall[0]:.2f} s ({by_key[label, p].ratio[0]:.2f})" if (label, p) in by_key else "-"
                 for p in payloads]
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def memory_lines(summaries, image_sizes):
    """The launchers' peak working set against the size of the image each ran from
    (`image_sizes`: (row key, payload) -> bytes)."""
    lines = []
    for s in summaries:
        if (s.row, s.payload) in image_sizes and s.peak is not None:
            image = image_sizes[s.row, s.payload]
            lines.append(f"- {s.label}, {s.payload}: peak working set {s.peak / MIB:.1f} MiB, image "
                         f"{image / MIB:.1f} MiB (+{(s.peak - image) / MIB:.1f} MiB)")
    return lines


def peer_lines(ratios, labels):
    """The launcher against the Windows programs it ran beside under Wine (`ratios`:
    (payload, row key) -> spread of launcher / peer), one line per payload."""
    if not ratios:
        return []
    lines = ["", "Launcher, Wine, against its peers under the same Wine (its wall time / theirs, paired by round):"]
    for payload in dict.fromkeys(payload for payload, _ in ratios):
        cells = [f"{labels[peer]} {_spread(spread, 2)}" for (shown, peer), spread in ratios.items() if shown == payload]
        lines.append(f"- {payload}: " + "; ".join(cells))
    return lines


def write_runs(path, results):
    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["payload", "row", "round", "wall_s", "cpu_s", "peak_bytes"])
        for (payload, row), runs in results.items():
            for number, run in enumerate(runs, 1):
                writer.writerow([payload, row, number, f"{run.wall:.4f}",
                                 "" if run.cpu is None else f"{run.cpu:.4f}", run.peak or ""])


def write_summary(path, summaries):
    def figures(spread):
        return ["", "", ""] if spread is None else [f"{value:.4f}" for value in spread]

    with open(path, "w", newline="") as file:
        writer = csv.writer(file)
        writer.writerow(["payload", "row", "label", "wall_median_s", "wall_min_s", "wall_max_s", "cpu_median_s",
                         "cpu_min_s", "cpu_max_s", "ratio_median", "ratio_min", "ratio_max", "cpu_ratio_median",
                         "cpu_ratio_min", "cpu_ratio_max", "peak_bytes", "source_bytes"])
        for s in summaries:
            writer.writerow([s.payload, s.row, s.label, *figures(s.wall), *figures(s.cpu), *figures(s.ratio),
                             *figures(s.cpu_ratio), s.peak or "", "" if s.size is None else s.size])
