#!/usr/bin/env bash
# Runs the DiskFull suite with a 4 MiB tmpfs as the launcher's temporary directory: room for the
# probe program (about 2.5 MiB) but not for a page per file of a thousand small ones. Mounting needs
# root (or CAP_SYS_ADMIN): without it the test is skipped with exit code 77.
# usage: run_disk_full.sh WINE_RUN E2E_TESTS.exe LAUNCHER.exe HOSTILE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 e2e_tests=$2 launcher=$3 hostile=$4 work=$5
small_temp=$work/small-temp

mkdir -p "$small_temp"
if mountpoint -q "$small_temp"; then
  umount "$small_temp"  # left by an earlier run that was killed
fi
if ! mount -t tmpfs -o size=4m,mode=0700 zipstart-small-temp "$small_temp" 2>/dev/null; then
  echo "SKIPPED: cannot mount a tmpfs at $small_temp (needs root or CAP_SYS_ADMIN)"
  rmdir "$small_temp" 2>/dev/null || true
  exit 77
fi
trap 'umount "$small_temp" && rmdir "$small_temp"' EXIT
# Under Wine the launcher's temporary-directory lookup passes over the root of a mount and falls
# back to another folder: it gets a folder inside the small file system instead.
mkdir "$small_temp/temp"

"$wine_run" "$e2e_tests" --gtest_filter='DiskFull.*' "--launcher=$launcher" "--hostile=$hostile" \
  "--small-temp=$small_temp/temp"
