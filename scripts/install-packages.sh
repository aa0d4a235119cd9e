#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
# Needs root (apt-get); does nothing when everything is already there. The host g++ builds
# Boost's own build engine.
set -euo pipefail

packages=(
  g++ g++-mingw-w64-i686-posix mingw-w64-tools cmake ninja-build bison dpkg-dev
  googletest python3-pefile wine wine32:i386
  zip p7zip-full libarchive-tools xz-utils bzip2
)

missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done

# The dependencies are built from Debian's own source packages, which need a
# deb-src entry beside the existing deb entry of Debian's archive.
sources_need_src() {
  ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}

[ ${#missing[@]} -eq 0 ] && ! sources_need_src && exit 0

echo "zipstart: installing: ${missing[*]:-source entries}"
if sources_need_src; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/zipstart-src.list
  fi
fi
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update -qq
[ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
