#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing, and says
# in one line what it installs (apt's own output goes to a log in the cache). Needs root
# (apt-get); does nothing when everything is already there. The host g++ builds Boost's own build
# engine.
# usage: install-packages.sh HOST_KIND   (what scripts/host-kind.sh printed)
set -euo pipefail

source "$(dirname "$0")/steps.sh"

host_kind=${1:?usage: install-packages.sh 32bit|64bit-only|twin-requested}

packages=(
  g++ g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build bison dpkg-dev
  googletest python3-pefile wine
  # a virtual display for the tests of the progress window, and the README's screenshot
  xvfb xauth python3-pil
  # Windows Installer packages for the tests that start them
  wixl
  zip unzip p7zip-full libarchive-tools xz-utils bzip2 zstd
  # Go, whose archive/zip writes some of the archives the compatibility tests read
  golang-go
  # POCO's zlib for the Windows builds; the benchmark's native floor and its chart
  libz-mingw-w64-dev zlib1g-dev python3-matplotlib
  # the peer the benchmark times under the same Wine: self-extractors made with makensis
  nsis
  # the author tool for this host, and signing its output in the tests
  libpoco-dev libboost-filesystem1.74-dev libboost-locale1.74-dev liblzma-dev libzstd-dev osslsigncode openssl
  # the packages (./zipstart dist), their check, and the clean Debian root the package test installs into
  lintian mmdebstrap
  # the fuzz target: clang, libFuzzer and the sanitizers' runtimes, and the symbolizer of their reports
  clang libclang-rt-14-dev llvm
)
# 32-bit Wine only where 32-bit programs run; 64-bit Wine where the tests run the 64-bit twin. The
# 64-bit compiler is needed either way: the packer's tests read 64-bit images too.
[ "$host_kind" = 64bit-only ] || packages+=(wine32:i386)
[ "$host_kind" = 32bit ] || packages+=(wine64)

# Where the host cannot run 32-bit programs, the product images run under 32-bit Wine emulated by
# qemu-i386 (scripts/emulated-wine.sh). Debian 12's own qemu-user (7.2) cannot run Wine usefully
# (no MAP_FIXED_NOREPLACE: minutes per process); its backports suite, from the same archive,
# carries 10. Without qemu-user-binfmt: no handler is registered for 32-bit programs.
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
backports=$codename-backports
backports_sources=/etc/apt/sources.list.d/zipstart-backports.sources
emulator_is_missing() {
  local version
  version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null) || return 0
  dpkg --compare-versions "$version" lt 1:10
}

missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ "$host_kind" = 64bit-only ] && emulator_is_missing; then
  missing+=("qemu-user/$backports")
fi

# The URI of the host's entry for Debian's archive itself (not its security archive), from a
# deb822 sources file or the one-line format.
debian_archive_uri() {
  local key rest uri=
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    while read -r key rest; do
      case $key in
        URIs:) uri=${rest%% *} ;;
        Suites:) [[ " $rest " == *" $codename "* ]] && echo "$uri" && return ;;
      esac
    done </etc/apt/sources.list.d/debian.sources
  fi
  sed -n "s/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) $codename .*/\2/p" /etc/apt/sources.list 2>/dev/null | head -n 1
}

add_backports() {
  [ -f "$backports_sources" ] && return
  printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$(debian_archive_uri)" "$backports" >"$backports_sources"
}

# The dependencies are built from Debian's own source packages, which need a
# deb-src entry beside the existing deb entry of Debian's archive.
sources_need_src() {
  ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}

[ ${#missing[@]} -eq 0 ] && ! sources_need_src && exit 0

install_missing() {
  if sources_need_src; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    else
      sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/zipstart-src.list
    fi
  fi
  if [[ " ${missing[*]} " == *"/$backports "* ]]; then
    add_backports
  fi
  if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update
  [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

run_step "installing ${missing[*]:-source package entries}" "$zipstart_logs/packages.log" install_missing
