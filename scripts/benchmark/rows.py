"""What the benchmark times on every payload: the launcher and the tools users would use instead.
Every run starts from an empty scratch folder and must leave it empty again."""

import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Dict

from measure import RunFailed, run_native, run_windows_timer
from payloads import TARGET_NAME

BASELINE = "unzip"


@dataclass
class Tools:
    work: Path  # scratch folder of the natives' output
    temp: Path  # the temporary directory of the launcher runs, natively and under Wine
    native_extract: Path
    zlib_floor: Path
    wine_run: Path
    timer: Path  # benchmark.exe, the Windows side
    target: Path  # the trivial target, as packed into every payload
    images: Dict[tuple, Path] = field(default_factory=dict)  # (row key, payload name) -> stamped launcher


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
    archive, the folder and the tools as {archive}, {out} and {tools.<field>}."""

    def run(tools, _payload, archive):
        out = tools.work / "out"
        out.mkdir()
        command = [part.format(archive=archive, out=out, tools=tools) for part in template]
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


def _timed_under_wine(program):
    def run(tools, payload, _archive):
        measurement = run_windows_timer(
            [tools.wine_run, tools.timer, "time", windows_path(program(tools, payload)), windows_path(tools.temp)])
        _require_empty(tools.temp, "the program under Wine")
        return measurement

    return run


def launcher_row(key, label):
    """The launcher stamped with each payload (tools.images[key, payload]), timed under Wine."""
    return Row(key, label, _timed_under_wine(lambda tools, payload: tools.images[key, payload]), True)


def rows(architecture):
    return [
        launcher_row("launcher", f"launcher, Wine ({architecture})"),
        Row("native", "same extraction, native", _native_extract),
        Row(BASELINE, "unzip -q + rm -rf", _extract_and_remove("unzip", "-q", "{archive}", "-d", "{out}")),
        Row("bsdtar", "bsdtar -xf + rm -rf", _extract_and_remove("bsdtar", "-xf", "{archive}", "-C", "{out}")),
        Row("7z", "7z x + rm -rf", _extract_and_remove("7z", "x", "-bso0", "-bsp0", "-y", "-o{out}", "{archive}")),
        Row("floor", "zlib floor + rm -rf", _extract_and_remove("{tools.zlib_floor}", "{archive}", "{out}")),
        Row("startup", f"target alone, Wine ({architecture})", _timed_under_wine(lambda t, p: t.target), True),
    ]
