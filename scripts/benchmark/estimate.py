"""How long a benchmark run will take, told before it starts. The figures are what runs took on a
busy 2-core host (two cores shared with other builds), so a quiet or larger machine finishes
sooner than told; with five other builds beside it, runs there took 1.3 to 1.7 times as long.
The real tree's figures (R) were measured on a 15-core host shared with other builds (load
average about 11), one round at full size, on 19 December 2026."""

import payloads

MIB = 1 << 20
# Row key -> {shape: median seconds of one run on the full-size payload}.
FULL_SIZE_SECONDS = {
    "launcher": {"S": 0.7, "A": 5.8, "B": 19.2, "C": 9.0, "R": 18.0},
    "floor-wine": {"S": 0.2, "A": 4.6, "B": 25.3, "C": 5.7, "R": 36.0},
    "nsis-deflate": {"S": 0.8, "A": 22.5, "B": 97.0, "C": 11.3, "R": 58.0},
    "nsis-lzma": {"S": 1.1, "A": 27.7, "B": 53.9, "C": 20.0, "R": 87.0},
    "native": {"S": 0.1, "A": 2.5, "B": 2.6, "C": 6.8, "R": 3.3},
    "unzip": {"S": 0.1, "A": 3.6, "B": 2.9, "C": 9.9, "R": 11.7},
    "bsdtar": {"S": 0.1, "A": 2.2, "B": 3.4, "C": 5.2, "R": 9.0},
    "7z": {"S": 0.1, "A": 2.7, "B": 3.9, "C": 7.0, "R": 9.7},
    "7z-mx9": {"S": 0.1, "R": 17.0},
    "floor": {"S": 0.1, "A": 2.2, "B": 2.3, "C": 5.0, "R": 7.5},
    "startup": {"S": 0.3, "A": 0.3, "B": 0.3, "C": 0.3},
}
# Making the real tree (downloading and unpacking its packages, stripping, compiling), and 7z's
# archive and the packer's setups of the full tree.
TREE_SECONDS = 170
SEVENZIP_FULL_SECONDS = 270
PACK_FULL_SECONDS = {"deflate": 90, "zstd": 150, "solid": 300}
# What a run under Wine costs beyond what it times: starting Wine and the timer.
WINE_START_SECONDS = 1.7
# Writing a payload, and making an installer from it (unpacking included), per MiB and per file.
WRITE_SECONDS_PER_MIB = 0.15
INSTALLER_SECONDS_PER_MIB = {"nsis-deflate": 0.1, "nsis-lzma": 3.2}
INSTALLER_SECONDS_PER_FILE = 0.001


def run_seconds(row, payload, scale):
    """One run of `row` (a Row) on `payload`: its start-up cost, plus the rest scaled down."""
    base = row.key.split("-")[0] if row.key not in FULL_SIZE_SECONDS else row.key
    full = FULL_SIZE_SECONDS.get(base, FULL_SIZE_SECONDS["launcher"])
    shape = payloads.PAYLOADS[payload][0]
    seconds = full["S"] + (full[shape] - full["S"]) / scale
    return seconds + (WINE_START_SECONDS if row.under_wine else 0)


def write_seconds(payload, scale):
    data, _files = payloads.sizes(payload, scale)
    return data / MIB * WRITE_SECONDS_PER_MIB


def installer_seconds(key, payload, scale):
    data, files = payloads.sizes(payload, scale)
    return data / MIB * INSTALLER_SECONDS_PER_MIB[key] + files * INSTALLER_SECONDS_PER_FILE


def sevenzip_seconds(scale):
    return SEVENZIP_FULL_SECONDS / scale


def pack_seconds(methods, scale):
    return sum(PACK_FULL_SECONDS[method] for method in methods) / scale


def rounds_seconds(rows, names, scale, rounds):
    """The timed rounds and the untimed warm-up run of every row before them."""
    one_round = sum(run_seconds(row, name, scale) for row in rows for name in names if row.applies(name))
    warm_up = sum(run_seconds(row, names[0], scale) for row in rows if row.applies(names[0]))
    return one_round * rounds + warm_up


def format_seconds(seconds):
    """As the build's step lines show durations: "41s", "2m31s"."""
    seconds = int(seconds)
    return f"{seconds // 60}m{seconds % 60:02d}s" if seconds >= 60 else f"{seconds}s"


def tree_parts(methods, names, scale, tree_exists, sevenzip_paths):
    """What the real tree costs before the rounds: making it unless `tree_exists`, 7z's archives
    ({payload: path}) that are missing, and packing its setups with `methods`."""
    trees = [name for name in names if name in payloads.TREES]
    if not trees:
        return []
    parts = [] if tree_exists else [(TREE_SECONDS, "making the real tree, kept for later runs")]
    to_compress = [path for path in sevenzip_paths.values() if not path.exists()]
    if to_compress:
        parts.append((len(to_compress) * sevenzip_seconds(scale), "making its 7z archive, kept for later runs"))
    if methods:
        parts.append((len(trees) * pack_seconds(methods, scale), f"packing its {len(methods)} setup(s)"))
    return parts
