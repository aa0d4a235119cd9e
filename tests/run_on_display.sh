#!/usr/bin/env bash
# Runs a Windows program of this build on a virtual X display of its own (a 24-bit screen, as on
# a desktop). There is no window manager there to draw frames, so Wine is told to draw them
# itself (the build prefix's "Decorated" setting, which only programs on a display read): a
# screenshot then shows a window with its caption, as Windows shows it.
# usage: run_on_display.sh WINE_RUN PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

wine_run=$1
shift
"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$wine_run" "$@"
