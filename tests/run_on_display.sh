#!/usr/bin/env bash
# Runs a Windows program of this build on a virtual X display of its own (a 24-bit screen, as on
# a desktop), through WINE_RUN, the runner of the prefix WINEPREFIX that only programs on a
# display use. A Wine session keeps the display of the program that started it, so a session
# left from an earlier run, whose display is gone, is ended first. There is no window manager
# on the display to draw frames, so Wine is told to draw them itself (the prefix's "Decorated"
# setting): a screenshot then shows a window with its caption, as Windows shows it.
# usage: run_on_display.sh WINESERVER WINEPREFIX WINE_RUN PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

wineserver=$1 prefix=$2
shift 2
if [ -d "$prefix" ]; then
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
  WINEPREFIX=$prefix "$wineserver" -w
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  "$0" reg add "HKCU\Software\Wine\X11 Driver" /v Decorated /d N /f >/dev/null
  exec "$0" "$@"' "$@"
