#!/usr/bin/env bash
# Runs a setup launcher under Wine with a fresh temporary directory and tells what happened.
# Fails unless the launcher exits 0 and leaves nothing behind.
# usage: run-setup.sh BUILD_DIR SETUP.exe   (BUILD_DIR: the Windows tree whose Wine and runner to use)
set -euo pipefail

build=$(cd "$1" && pwd)
setup=$(realpath "$2")
demo=$build/demo-run
rm -rf "$demo"
mkdir -p "$demo/temp"
win() { printf 'Z:%s' "${1//\//\\}"; }

echo "Running $setup under Wine, with TEMP=$demo/temp ..."
set +e
"$build/wine-run.sh" "$build/tests/run-launcher.exe" "$(win "$setup")" \
  "TEMP=$(win "$demo/temp")" "TMP=$(win "$demo/temp")" "ZIPSTART_PROBE_REPORT=$(win "$demo/report.txt")" \
  >"$demo/exit-code.txt"
set -e
exit_code=$(tr -d '\r\n' <"$demo/exit-code.txt")

echo
echo "The launcher exited with code $exit_code."
if [ -f "$demo/report.txt" ]; then
  value() { sed -n "s/^$1: //p" "$demo/report.txt" | tr -d '\r'; }
  echo "It extracted its archive into $(value current-directory)"
  echo "and started the sample's setup.exe there, which saw:"
  echo "  command line:      $(value command-line)"
  echo "  current directory: $(value current-directory)"
  echo "  files around it:"
  sed -n 's/^file: /    /p' "$demo/report.txt"
else
  echo "The sample's setup.exe did not run (no report was written)."
fi
echo
left=$(find "$demo/temp" -mindepth 1 | wc -l)
if [ "$left" -eq 0 ]; then
  echo "Afterwards the temporary directory is empty: the working directory is gone."
else
  echo "Afterwards $left entries are still in the temporary directory:"
  find "$demo/temp" -mindepth 1
  exit 1
fi
[ "$exit_code" = 0 ]
