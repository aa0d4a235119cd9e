#!/usr/bin/env bash
# Sets up 32-bit Wine under qemu-i386 user emulation, for hosts whose kernel runs 64-bit programs
# only, in a folder of the cache; prints that folder (its usr/lib/wine/wine64 is the loader to run).
# Nothing is installed or registered outside the cache: Debian's wine32:i386 and the libraries it
# needs are fetched with a private apt state that knows i386 only and unpacked with `dpkg -x`; the
# host's dpkg gets no foreign architecture and the kernel no binfmt_misc handler.
#
# How it runs: the host's wine64, copied next to the 32-bit loader, starts every program. Wine
# starts a 32-bit one through the 32-bit loader beside it, which it execs through
# "<its folder>/wine-preloader"; here that is a script that runs the loader under qemu-i386 with
# the folder as the root of its libraries. So only the 32-bit programs are emulated, in a 64-bit
# prefix, as 64-bit Windows runs them. The wineserver is the host's: Wine 32 and 64 share one and
# must be the same version, which is why the version of wine32 is the host's wine64's.
#
# The folder is keyed by the Wine and qemu versions, built under a temporary name and renamed when
# complete. Prints one line per step on stderr; each step's output goes to a log in the cache.
# usage: emulated-wine.sh
set -euo pipefail

script_dir=$(cd "$(dirname "$0")" && pwd)
source "$script_dir/steps.sh"

wine_version=$(dpkg-query -W -f='${Version}' wine64)
qemu_version=$(dpkg-query -W -f='${Version}' qemu-user)
qemu=/usr/bin/qemu-i386
host_wine=/usr/lib/wine
host_wine_libraries=/usr/lib/x86_64-linux-gnu/wine
root=$zipstart_cache/wine32-emulated-${wine_version//[^A-Za-z0-9.+-]/_}-qemu-${qemu_version//[^A-Za-z0-9.+-]/_}

if [ -x "$root/usr/lib/wine/wine64" ]; then
  echo "$root"
  exit 0
fi

scratch=$root.partial
apt_state=$scratch.apt
i386_wine=$root/usr/lib/i386-linux-gnu/wine

# apt with a state of its own: the i386 lists of the host's sources, and nothing installed, so it
# resolves the whole i386 closure of wine32.
private_apt() {
  apt-get -o APT::Architecture=i386 -o APT::Architectures::=i386 -o Dir::State="$apt_state/state" \
    -o Dir::State::status="$apt_state/status" -o Dir::Cache="$apt_state/cache" "$@"
}

fetch_wine32() {
  rm -rf "$apt_state"
  mkdir -p "$apt_state/state/lists/partial" "$apt_state/cache/archives/partial"
  touch "$apt_state/status"
  private_apt update
  private_apt install --download-only --no-install-recommends -y "wine32=$wine_version"
}

unpack_wine32() {
  local deb
  rm -rf "$scratch"
  mkdir -p "$scratch"
  for deb in "$apt_state"/cache/archives/*.deb; do
    dpkg -x "$deb" "$scratch"
  done
  rm -rf "$apt_state" "$scratch/usr/share/doc" "$scratch/usr/share/man"
}

# What the packages' installation would have done, and what makes the loaders meet.
wire_up() {
  local sysroot=$scratch
  # The libraries' own cache, which the 32-bit dynamic linker reads at <root>/etc under qemu.
  echo 'include /etc/ld.so.conf.d/*.conf' >"$sysroot/etc/ld.so.conf"
  ldconfig -r "$sysroot"
  # libwine's installation copies MinGW's zlib marked as a Wine builtin (16 bytes at offset 64);
  # the 32-bit user32.dll needs it.
  local zlib=$sysroot/usr/i686-w64-mingw32/lib/zlib1.dll
  {
    head -c 64 "$zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$zlib"
  } >"$sysroot/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  # The stand-in preloader names the folder as it will be called once complete.
  printf '#!/bin/sh\nexec %s -L %s "$@"\n' "$qemu" "$root" >"$sysroot/usr/lib/wine/wine-preloader"
  chmod +x "$sysroot/usr/lib/wine/wine-preloader"
  # The 64-bit side: the loader, and its Unix libraries copied rather than linked, because Wine
  # finds its DLL folders from where its ntdll.so really lies; its Windows DLLs linked, and the
  # 32-bit ones beside them, where the 64-bit side looks for them when it fills syswow64.
  cp "$host_wine/wine64" "$sysroot/usr/lib/wine/wine64"
  mkdir -p "$sysroot/usr/lib/x86_64-linux-gnu/wine"
  cp -a "$host_wine_libraries/x86_64-unix" "$sysroot/usr/lib/x86_64-linux-gnu/wine/"
  ln -s "$host_wine_libraries/x86_64-windows" "$sysroot/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
  ln -s ../../i386-linux-gnu/wine/i386-windows "$sysroot/usr/lib/x86_64-linux-gnu/wine/i386-windows"
  rm -rf "$root"
  mv "$sysroot" "$root"
}

run_step "fetching wine32:i386 $wine_version for qemu-i386" "$zipstart_logs/wine32-fetch.log" fetch_wine32
run_step "unpacking it into ${root/#$HOME/\~}" "$zipstart_logs/wine32-unpack.log" unpack_wine32
run_step "wiring it to the host's wine64" "$zipstart_logs/wine32-wire.log" wire_up
[ -d "$i386_wine" ]
echo "$root"
