#!/usr/bin/env bash
# Compares the launcher with what users would use instead (unzip, bsdtar, 7z), a zlib floor
# (natively and as a Windows program under Wine), NSIS self-extractors under the same Wine and the
# same extraction built natively, on generated payloads and a real application tree made from
# Debian packages (there also 7z's solid archive and the packer's setups of each method); prints
# figures and asserts nothing.
# usage: benchmark.sh WINDOWS_BUILD HOST_BUILD [--full] [--rounds N] [--payloads S,A,...,R] [...]
#   (every option: python3 scripts/benchmark/run.py --help)
#   WINDOWS_BUILD  the build whose programs run under Wine: build/, or build/x64/ on a host that
#                  cannot run 32-bit programs
#   HOST_BUILD     the native build holding native-extract and zlib-floor (and the packer)
# Results (report.md, runs.csv, summary.csv, chart.png) and the cached payloads go to
# WINDOWS_BUILD/benchmark/; the real tree, its 7z archive and the NSIS installers, slow to make,
# are kept in the zipstart cache.
set -euo pipefail
source "$(dirname "$0")/steps.sh"

[ $# -ge 2 ] || { sed -n '7,11s/^# //p' "$0" >&2; exit 2; }
windows_build=$1
host_build=$2
shift 2
exec /usr/bin/python3 -B "$(dirname "$0")/benchmark/run.py" --windows-build "$windows_build" \
  --host-build "$host_build" --out "$windows_build/benchmark" --cache "$zipstart_cache" "$@"
