#!/usr/bin/env bash
# Makes, once, the clean Debian 12 root in which the package test installs zipstart's .deb: made
# by mmdebstrap from Debian's packages with only apt, CMake and make installed, and the packages
# the .deb depends on downloaded into apt's cache but not installed, so that the test installs it
# with apt and no network. Kept in the cache as a tarball named after the .deb's dependencies: a
# package that needs another library gets another root. Prints the tarball's path.
# usage: clean-root.sh PACKAGE.deb           make the root if it is missing (needs root and apt's sources)
#        clean-root.sh --existing PACKAGE.deb   only print where it is; fail if it is missing
set -euo pipefail
source "$(dirname "$0")/steps.sh"

existing=false
if [ "$1" = --existing ]; then
  existing=true
  shift
fi
deb=$(realpath "$1")
key=$(dpkg-deb --field "$deb" Depends | sha256sum | cut -c 1-16)
tarball=$zipstart_cache/clean-root-bookworm-$key.tar

if [ -f "$tarball" ]; then
  echo "$tarball"
  exit 0
fi
if $existing; then
  echo "clean-root.sh: no clean root for these dependencies yet: ./zipstart test makes it ($tarball)" >&2
  exit 1
fi

# The host's own Debian sources, in one format: mmdebstrap reads them from stdin.
host_sources() {
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: .*/Types: deb/' /etc/apt/sources.list.d/debian.sources
  else
    grep -h '^deb ' /etc/apt/sources.list
  fi
}

make_root() {
  local package=/tmp/$(basename "$deb")
  host_sources | mmdebstrap --format=tar --variant=apt --include=cmake,make --skip=cleanup/apt \
    --customize-hook="copy-in $deb /tmp" \
    --customize-hook="chroot \"\$1\" apt-get install --download-only --yes $package" \
    --customize-hook="rm \"\$1\"$package" \
    bookworm "$tarball.partial" -
  mv "$tarball.partial" "$tarball"
}

run_step "making a clean Debian 12 root for the package test" "$zipstart_logs/clean-root.log" make_root
echo "$tarball"
