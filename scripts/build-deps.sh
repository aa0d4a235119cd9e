#!/usr/bin/env bash
# Builds Boost (Filesystem, System, Locale) and POCO (Foundation, Zip) for i686-w64-mingw32
# from Debian's source packages, once, into a cache keyed by this script, the source
# package versions and the compiler version. Prints the install prefix on stdout.
# A failed build leaves only its scratch folder behind; the prefix appears complete or not at all.
set -euo pipefail

cache_root=${ZIPSTART_CACHE:-$HOME/.cache/zipstart}
script_dir=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
boost_version=$(source_version boost1.74)
poco_version=$(source_version poco)
[ -n "$boost_version" ] && [ -n "$poco_version" ] || { echo "zipstart: no source packages for boost1.74/poco (apt-get update?)" >&2; exit 1; }

key=$( (cat "$0"; echo "$boost_version $poco_version"; i686-w64-mingw32-g++-posix --version | head -n 1) | sha256sum | cut -c1-16)
prefix=$cache_root/deps-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

scratch=$cache_root/scratch-$key
rm -rf "$scratch" "$prefix"
mkdir -p "$scratch" "$prefix"
cd "$scratch"
echo "zipstart: building dependencies into $prefix (once; a few minutes)" >&2
apt-get source --download-only "boost1.74=$boost_version" "poco=$poco_version" >&2

build_boost() {
  mkdir boost-src && tar xf boost1.74_*.orig.tar.xz -C boost-src --strip-components=1
  cd boost-src
  # The Debian tarball leaves out the generated parser of the build engine.
  (cd tools/build/src/engine && bison -y -d -o jamgram.cpp jamgram.y)
  ./bootstrap.sh >&2
  cat >user-config.jam <<'JAM'
using gcc : mingw32 : i686-w64-mingw32-g++-posix : <rc>i686-w64-mingw32-windres <archiver>i686-w64-mingw32-ar <ranlib>i686-w64-mingw32-ranlib ;
JAM
  ./b2 -j"$jobs" -q --user-config=user-config.jam --prefix="$prefix" \
    toolset=gcc-mingw32 target-os=windows architecture=x86 address-model=32 binary-format=pe abi=ms \
    link=static runtime-link=static threading=multi variant=release \
    cxxflags=-ffile-prefix-map="$scratch"=. \
    --with-filesystem --with-system --with-locale \
    boost.locale.icu=off boost.locale.iconv=off boost.locale.posix=off \
    boost.locale.winapi=on boost.locale.std=on \
    install >&2
  cd "$scratch"
}

build_poco() {
  mkdir poco-src && tar xf poco_*.orig.tar.bz2 -C poco-src --strip-components=1
  cd poco-src
  # MinGW's headers are lower case; the build host's file system is case-sensitive.
  sed -i 's/<Winsock2.h>/<winsock2.h>/; s/<Iphlpapi.h>/<iphlpapi.h>/' Foundation/include/Poco/UnWindows.h
  cmake -S . -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE="$script_dir/../cmake/toolchain-i686-mingw.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$scratch=." -DCMAKE_C_FLAGS="-ffile-prefix-map=$scratch=." \
    -DCMAKE_MC_COMPILER="$(command -v i686-w64-mingw32-windmc)" -DPOCO_MT=ON \
    -DENABLE_FOUNDATION=ON -DENABLE_ZIP=ON -DENABLE_XML=ON -DENABLE_UTIL=ON -DENABLE_JSON=ON \
    -DENABLE_NET=OFF -DENABLE_NETSSL=OFF -DENABLE_CRYPTO=OFF -DENABLE_JWT=OFF -DENABLE_DATA=OFF \
    -DENABLE_DATA_SQLITE=OFF -DENABLE_DATA_MYSQL=OFF -DENABLE_DATA_POSTGRESQL=OFF -DENABLE_DATA_ODBC=OFF \
    -DENABLE_MONGODB=OFF -DENABLE_REDIS=OFF -DENABLE_PDF=OFF -DENABLE_SEVENZIP=OFF -DENABLE_APACHECONNECTOR=OFF \
    -DENABLE_CPPPARSER=OFF -DENABLE_ENCODINGS=OFF -DENABLE_PAGECOMPILER=OFF -DENABLE_PAGECOMPILER_FILE2PAGE=OFF \
    -DENABLE_POCODOC=OFF -DENABLE_TESTS=OFF -DENABLE_ACTIVERECORD=OFF -DENABLE_ACTIVERECORD_COMPILER=OFF \
    -DENABLE_PROMETHEUS=OFF >&2
  cmake --build build -j"$jobs" >&2
  cmake --install build >&2
  cd "$scratch"
}

build_boost
build_poco
touch "$prefix/.complete"
rm -rf "$scratch"
echo "$prefix"
