"""What the benchmark times on every payload: the launcher and the tools users would use instead.
Every run starts from an empty scratch folder and must leave it empty again."""

import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Dict

from measure import RunFailed, run_native, run_windows_timer
from payloads import TARGET_NAME

BASELINE = "unzip"
LAUNCHER = "launcher"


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


@dataclass(frozen=True)
class Row:
    key: str
    label: str
    run: Callable[[Tools, str, Path], object]  # (tools, payload name, archive) -> Measurement
    under_wine: bool = False


def windows_path(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def _require_empty(folder, what):
    left = list(Path(folder).iterdir())
    if left:
        raise RunFailed(f"{what} left {len(left)} item(s) behind in {folder}, e.g. {left[0].name}")


def _extract_and_remove(*template):
    """A native tool that extracts into a folder, plus rm -rf of that folder. `template` names the
    archive and the folder as {archive} and {out}."""

    def run(tools, _payload, archive):
        out = tools.work / "out"
        out.mkdir()
        command = [part.format(archive=archive, out=out) for part in template]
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


def launcher_row(key, label):
    """The launcher stamped with each payload (tools.images[key, payload]), timed under Wine."""
    return Row(key, label, _timed_under_wine(lambda tools, payload: tools.images[key, payload]), True)


def nsis_row(key, label):
    """The NSIS installer made for each payload (tools.installers[key, payload]), timed under Wine."""
    return Row(key, label, _timed_under_wine(lambda tools, payload: tools.installers[key, payload]), True)


# The rows the launcher is compared with under Wine, each paired with it by round.
WINE_PEERS = ["floor-wine", "nsis-deflate", "nsis-lzma"]


def rows(architecture):
    return [
        launcher_row(LAUNCHER, f"launcher, Wine ({architecture})"),
        Row("floor-wine", f"Windows floor, Wine ({architecture})",
            _timed_under_wine(lambda tools, _payload: tools.windows_floor, _floor_arguments), True),
        nsis_row("nsis-deflate", f"NSIS deflate, Wine ({architecture})"),
        nsis_row("nsis-lzma", f"NSIS solid LZMA, Wine ({architecture})"),
        Row("native", "same extraction, native", _native_extract),
        Row(BASELINE, "unzip -q + rm -rf", _extract_and_remove("unzip", "-q", "{archive}", "-d", "{out}")),
        Row("bsdtar", "bsdtar -xf + rm -rf", _extract_and_remove("bsdtar", "-xf", "{archive}", "-C", "{out}")),
        Row("7z", "7z x + rm -rf", _extract_and_remove("7z", "x", "-bso0", "-bsp0", "-y", "-o{out}", "{archive}")),
        Row("floor", "zlib floor, its own removal", _native_floor),
        Row("startup", f"target alone, Wine ({architecture})", _timed_under_wine(lambda t, p: t.target), True),
    ]
