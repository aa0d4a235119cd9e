#!/usr/bin/env bash
# Runs the DiskFull suite with two small tmpfs as the launcher's temporary directory: one of 4 MiB,
# room for the probe program (about 2.5 MiB) but not for a page per file of a thousand small ones;
# one with room for the bytes but only 64 inodes, where creating the files fails. Mounting needs
# root (or CAP_SYS_ADMIN): without it the test is skipped with exit code 77.
# usage: run_disk_full.sh WINE_RUN E2E_TESTS.exe LAUNCHER.exe HOSTILE_DIR WORK_DIR
set -euo pipefail

wine_run=$1 e2e_tests=$2 launcher=$3 hostile=$4 work=$5
small_temp=$work/small-temp
few_inodes_temp=$work/few-inodes-temp

unmount_all() {
  local folder
  for folder in "$small_temp" "$few_inodes_temp"; do
    if mountpoint -q "$folder"; then umount "$folder"; fi
    rmdir "$folder" 2>/dev/null || true
  done
}

# usage: mount_small FOLDER OPTIONS
mount_small() {
  mkdir -p "$1"
  if ! mount -t tmpfs -o "$2,mode=0700" zipstart-small-temp "$1" 2>/dev/null; then
    echo "SKIPPED: cannot mount a tmpfs at $1 (needs root or CAP_SYS_ADMIN)"
    unmount_all
    exit 77
  fi
  # Under Wine the launcher's temporary-directory lookup passes over the root of a mount and falls
  # back to another folder: it gets a folder inside the small file system instead.
  mkdir "$1/temp"
}

unmount_all # left by an earlier run that was killed
trap unmount_all EXIT
mount_small "$small_temp" size=4m
mount_small "$few_inodes_temp" size=16m,nr_inodes=64

"$wine_run" "$e2e_tests" --gtest_filter='DiskFull.*' "--launcher=$launcher" "--hostile=$hostile" \
  "--small-temp=$small_temp/temp" "--few-inodes-temp=$few_inodes_temp/temp"
