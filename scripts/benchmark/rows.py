"""What the benchmark times on every payload: the launcher and the tools users would use instead.
Every run starts from an empty scratch folder and must leave it empty again.

On the real tree the launcher runs from the setups the packer makes of its folder, one per
compression method, and 7z also extracts its own solid archive of the tree; the rows of the
launcher packed from the zipped payload run on the generated payloads only."""

import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Dict

from measure import RunFailed, run_native, run_windows_timer
from payloads import TARGET_NAME, kind
from setups import METHODS

BASELINE = "unzip"
LAUNCHER = "launcher"
EVERY_KIND = frozenset({"generated", "tree"})
GENERATED_ONLY = frozenset({"generated"})
TREE_ONLY = frozenset({"tree"})


@dataclass
class Tools:
    work: Path  # scratch folder of the natives' output
    temp: Path  # the temporary directory of the launcher runs, natively and under Wine
    native_extract: Path
    zlib_floor: Path
    windows_floor: Path  # zlib-floor.exe, the same floor as a Windows program
    wine_run: Path
    timer: Path  # benchmark.exe, the Windows side
    target: Path  # the trivial target, as packed into every payload
    images: Dict[tuple, Path] = field(default_factory=dict)  # (row key, payload name) -> stamped launcher
    installers: Dict[tuple, Path] = field(default_factory=dict)  # (row key, payload name) -> NSIS installer
    setup_archives: Dict[tuple, Path] = field(default_factory=dict)  # (method, payload name) -> its setup's archive
    pack_seconds: Dict[tuple, float] = field(default_factory=dict)  # (method, payload name) -> packing time
    sevenzips: Dict[str, Path] = field(default_factory=dict)  # payload name -> its 7z -mx9 archive


def _the_archive(_tools, _payload, archive):
    return archive


@dataclass(frozen=True)
class Row:
    key: str
    label: str
    run: Callable[[Tools, str, Path], object]  # (tools, payload name, archive) -> Measurement
    under_wine: bool = False
    # (tools, payload name, archive) -> the file the row extracts from, whose size the report shows
    source: Callable[[Tools, str, Path], Path] = _the_archive
    kinds: frozenset = EVERY_KIND  # of the payloads it runs on

    def applies(self, payload):
        return kind(payload) in self.kinds


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _require_empty(folder, what):
    left = list(Path(folder).iterdir())
    if left:
        raise RunFailed(f"{what} left {len(left)} item(s) behind in {folder}, e.g. {left[0].name}")


def _extract_and_remove(*template, source=_the_archive):
    """A native tool that extracts into a folder, plus rm -rf of that folder. `template` names the
    archive (`source` of the row's arguments) and the folder as {archive} and {out}."""

    def run(tools, payload, archive):
        out = tools.work / "out"
        out.mkdir()
        command = [part.format(archive=source(tools, payload, archive), out=out) for part in template]
        measurement = run_native([command, ["rm", "-rf", str(out)]])
        _require_empty(tools.work, command[0])
        return measurement

    return run


def run_native_extract(tools, program, archive):
    """`program`, a build of native-extract, on `archive`: the launcher's run natively."""
    measurement = run_native([[program, archive, TARGET_NAME]], env={**os.environ, "TMPDIR": str(tools.temp)})
    _require_empty(tools.temp, program.name)
    return measurement


def _native_extract(tools, _payload, archive):
    return run_native_extract(tools, tools.native_extract, archive)


def _setup_archive(method):
    return lambda tools, payload, _archive: tools.setup_archives[method, payload]


def native_setup_row(method):
    """native-extract on the archive of the tree's setup packed with `method`."""
    source = _setup_archive(method)
    return Row(f"native-{method}", f"same extraction, {method} setup, native",
               lambda tools, payload, archive: run_native_extract(tools, tools.native_extract,
                                                                  source(tools, payload, archive)),
               source=source, kinds=TREE_ONLY)


def _sevenzip_archive(tools, payload, _archive):
    return tools.sevenzips[payload]


def _native_floor(tools, _payload, archive):
    """The floor removes what it wrote itself, its output folder included."""
    measurement = run_native([[tools.zlib_floor, archive, tools.work / "out"]])
    _require_empty(tools.work, "zlib-floor")
    return measurement


def _timed_under_wine(program, arguments=lambda tools, archive: []):
    """`program(tools, payload)` timed under Wine with the arguments `arguments(tools, archive)`,
    TEMP and TMP set to tools.temp, which it must leave empty."""

    def run(tools, payload, archive):
        measurement = run_windows_timer([tools.wine_run, tools.timer, "time", windows_path(program(tools, payload)),
                                         windows_path(tools.temp), *arguments(tools, archive)])
        _require_empty(tools.temp, "the program under Wine")
        return measurement

    return run


def _floor_arguments(tools, archive):
    return [windows_path(archive), windows_path(tools.temp / "floor")]


def launcher_row(key, label, kinds=EVERY_KIND):
    """The launcher stamped with each payload (tools.images[key, payload]), timed under Wine."""
    return Row(key, label, _timed_under_wine(lambda tools, payload: tools.images[key, payload]), True,
               lambda tools, payload, _archive: tools.images[key, payload], kinds)


def nsis_row(key, label):
    """The NSIS installer made for each payload (tools.installers[key, payload]), timed under Wine."""
    return Row(key, label, _timed_under_wine(lambda tools, payload: tools.installers[key, payload]), True,
               lambda tools, payload, _archive: tools.installers[key, payload])


def setup_row(method, architecture):
    """The tree's setup packed with `method`, timed under Wine."""
    return launcher_row(f"launcher-{method}", f"launcher, {method} setup, Wine ({architecture})", TREE_ONLY)


def method_of(row):
    """The packer's compression method a row needs, or None."""
    prefix, _, method = row.key.partition("-")
    return method if row.kinds == TREE_ONLY and prefix in ("launcher", "native") else None


SEVEN_ZIP_X = ("7z", "x", "-bso0", "-bsp0", "-y", "-o{out}", "{archive}")
SEVEN_ZIP_SOLID = "7z-mx9"


# The rows the launcher is compared with under Wine, each paired with it by round.
WINE_PEERS = ["floor-wine", "nsis-deflate", "nsis-lzma"]


def rows(architecture):
    return [
        launcher_row(LAUNCHER, f"launcher, Wine ({architecture})", GENERATED_ONLY),
        *(setup_row(method, architecture) for method in METHODS),
        Row("floor-wine", f"Windows floor, Wine ({architecture})",
            _timed_under_wine(lambda tools, _payload: tools.windows_floor, _floor_arguments), True),
        nsis_row("nsis-deflate", f"NSIS deflate, Wine ({architecture})"),
        nsis_row("nsis-lzma", f"NSIS solid LZMA, Wine ({architecture})"),
        Row("native", "same extraction, native", _native_extract, kinds=GENERATED_ONLY),
        *(native_setup_row(method) for method in METHODS),
        Row(BASELINE, "unzip -q + rm -rf", _extract_and_remove("unzip", "-q", "{archive}", "-d", "{out}")),
        Row("bsdtar", "bsdtar -xf + rm -rf", _extract_and_remove("bsdtar", "-xf", "{archive}", "-C", "{out}")),
        Row("7z", "7z x + rm -rf", _extract_and_remove(*SEVEN_ZIP_X)),
        Row(SEVEN_ZIP_SOLID, "7z x of 7z a -mx9 + rm -rf", _extract_and_remove(*SEVEN_ZIP_X, source=_sevenzip_archive),
            source=_sevenzip_archive, kinds=TREE_ONLY),
        Row("floor", "zlib floor, its own removal", _native_floor),
        Row("startup", f"target alone, Wine ({architecture})", _timed_under_wine(lambda t, p: t.target), True,
            lambda tools, _payload, _archive: tools.target, GENERATED_ONLY),
    ]
