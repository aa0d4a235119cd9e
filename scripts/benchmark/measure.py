"""Timing of one run: wall time, CPU time and, for programs timed under Wine, peak working set."""

import os
import subprocess
import tempfile
import time
from dataclasses import dataclass
from typing import Optional


class RunFailed(RuntimeError):
    pass


@dataclass
class Measurement:
    wall: float  # seconds
    cpu: Optional[float]  # seconds of user and system time; None where it cannot be seen
    peak: Optional[int] = None  # bytes


def run_native(commands, env=None):
    """Runs `commands` (argument lists) one after another; the sum of their wall and CPU times
    (CPU of each process and of the children it waited for). Raises RunFailed on a non-zero exit."""
    wall = cpu = 0.0
    for command in commands:
        with tempfile.TemporaryFile() as errors:
            start = time.perf_counter()
            process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=errors)
            # wait4, not wait: it also reports the CPU time the process used.
            _, status, usage = os.wait4(process.pid, 0)
            wall += time.perf_counter() - start
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                errors.seek(0)
                raise RunFailed(f"{' '.join(map(str, command))} exited {process.returncode}: "
                                + errors.read().decode(errors="replace").strip())
        cpu += usage.ru_utime + usage.ru_stime
    return Measurement(wall, cpu)


def run_windows_timer(command):
    """Runs the Windows timer (benchmark.exe time ...) and reads its one line of figures:
    "wall=<s> peak=<bytes> exit=<code>". Raises RunFailed unless the timed program exited 0.
    No CPU time: Wine reports none for another process."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    lines = result.stdout.decode(errors="replace").split("\n")
    figures = dict(item.split("=", 1) for line in lines if line.startswith("wall=") for item in line.split())
    if result.returncode != 0 or not figures or figures["exit"] != "0":
        raise RunFailed(f"{' '.join(map(str, command))} failed ({result.returncode}, {figures}): "
                        + result.stderr.decode(errors="replace").strip())
    return Measurement(float(figures["wall"]), None, int(figures["peak"]))
