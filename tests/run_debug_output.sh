#!/usr/bin/env bash
# Runs the DebugOutput suite with Wine's standard error, where the launcher's debugger output
# appears with WINEDEBUG=warn+seh, collected into a file that the suite reads.
# usage: run_debug_output.sh WINE_RUN E2E_TESTS.exe LAUNCHER.exe ARCHIVES_DIR WORK_DIR
set -euo pipefail

wine_run=$1 e2e_tests=$2 launcher=$3 archives=$4 work=$5
debug_output=$work/debug-output.txt

status=0
"$wine_run" "$e2e_tests" --gtest_filter='DebugOutput.*' "--launcher=$launcher" "--archives=$archives" \
  "--debug-output=$debug_output" 2>"$debug_output" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- standard error ($debug_output):"
  cat "$debug_output"
fi
exit "$status"
