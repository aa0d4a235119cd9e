#!/usr/bin/env bash
# Builds Boost (Filesystem, System, Locale), POCO (Foundation, Zip), zstd and liblzma (its raw
# LZMA1 decoder) for one Windows target with MinGW-w64 (posix threads) from Debian's source
# packages, or, for the fuzz target, POCO, zstd and liblzma natively with clang and the
# sanitizers; once, into the cache prefix deps-<flavour>-<key> (the
# flavour is the target's triple, or "fuzz"). The key covers what decides that flavour's build
# (see build_key), so flavours never share a prefix and changing one rebuilds no other.
# Prints the install prefix on stdout and one line per step on stderr; each step's output goes to
# a log in the cache. A failed build leaves only its scratch folder and its logs behind: the
# prefix appears complete or not at all.
# usage: build-deps.sh i686|x86_64|fuzz
set -euo pipefail

script_dir=$(cd "$(dirname "$0")" && pwd)
source "$script_dir/steps.sh"
jobs=$(nproc)

# A flavour is one way of building the libraries: the compilers, the libraries built, the target
# options of each build system, and the prefix's name. Each sets flavour_function (its own name),
# flavour, compiler, libraries, for_what (how the step lines name it), the target option arrays
# and recipe (the files whose content decides the build besides this script's code).
mingw_flavour() {
  local address_model=$1 toolchain
  flavour_function=${FUNCNAME[0]}
  flavour=$target-w64-mingw32
  libraries=(boost poco xz zstd)
  for_what="for $target"
  compiler=$flavour-g++-posix
  toolchain=$(realpath "$script_dir/../cmake/toolchain-$target-mingw.cmake")
  recipe=("$toolchain" "$(dirname "$toolchain")/toolchain-mingw.cmake")
  boost_toolset="using gcc : mingw32 : $compiler : <rc>$flavour-windres <archiver>$flavour-ar <ranlib>$flavour-ranlib ;"
  boost_target_options=(
    toolset=gcc-mingw32 target-os=windows architecture=x86 address-model="$address_model"
    binary-format=pe abi=ms
  )
  # POCO inflates with Debian's MinGW zlib rather than its own copy of 1.2.11, so that zlib's
  # security updates reach the launcher: its version is part of the key.
  poco_target_options=(
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_MC_COMPILER="$(command -v "$flavour-windmc")"
    -DPOCO_EXTERNAL_ZLIB=ON -DZLIB_USE_STATIC_LIBS=ON
  )
  [ "$address_model" = 32 ] || poco_target_options+=("${poco_unity_build[@]}")
  xz_target_options=(--host="$flavour" CC="$flavour-gcc-posix")
  zstd_target_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  key_extras="libz-mingw-w64-dev $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
}

# The POCO and zstd that the fuzz target links (build/fuzz): native, with the instrumentation of
# cmake/sanitizers.cmake, so that an over-read inside them is reported where it happens. The fuzz
# tree takes Boost from the system: its part in the extraction path is path handling, which the
# sanitizers need not see into.
fuzz_flavour() {
  local sanitizers
  flavour_function=${FUNCNAME[0]}
  flavour=fuzz
  compiler=clang++
  libraries=(poco xz zstd)
  for_what="natively with the sanitizers"
  sanitizers=$(realpath "$script_dir/../cmake/sanitizers.cmake")
  recipe=("$sanitizers")
  poco_target_options=(
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_PROJECT_INCLUDE="$sanitizers"
    "${poco_unity_build[@]}"
  )
  xz_target_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_PROJECT_INCLUDE="$sanitizers")
  # zstd's x86-64 assembly would hide the Huffman decoder's reads from the sanitizers; the 32-bit
  # launcher runs the C code anyway.
  zstd_target_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_PROJECT_INCLUDE="$sanitizers")
  zstd_flavour_defines=-DZSTD_DISABLE_ASM
}

# Foundation compiled in batches (poco-unity-build.patch): minutes less to build, but a program
# that links one file of a batch links the whole batch, which made the launcher 1.1 MiB larger. So
# only where the image's size does not matter: the 64-bit twin and the fuzz target.
poco_unity_build=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)

target=${1:-}
case $target in
  i686) mingw_flavour 32 ;;
  x86_64) mingw_flavour 64 ;;
  fuzz) fuzz_flavour ;;
  *)
    echo "usage: build-deps.sh i686|x86_64|fuzz" >&2
    exit 2
    ;;
esac

# What Boost is in every build: three libraries, static, and a locale library whose one backend is
# the Windows one (no ICU, no iconv, not the standard library's: the first backend registered
# serves every category, and Windows' comes before the standard library's, which no program here
# selects, so it was only linked, about 100 KiB of the launcher). Compiled for size, each function
# and object in a section of its own, so that the launcher's link (--gc-sections) keeps only what
# it calls: 348 KiB of the launcher were Boost code it never ran.
boost_options=(
  link=static runtime-link=static threading=multi variant=release optimization=space
  "cxxflags=-ffunction-sections -fdata-sections"
  --with-filesystem --with-system --with-locale
  boost.locale.icu=off boost.locale.iconv=off boost.locale.posix=off
  boost.locale.winapi=on boost.locale.std=off
)
# What POCO is in every build: Foundation and Zip, static, and nothing else.
poco_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DPOCO_MT=ON
  -DENABLE_FOUNDATION=ON -DENABLE_ZIP=ON -DENABLE_XML=OFF -DENABLE_UTIL=OFF -DENABLE_JSON=OFF
  -DENABLE_NET=OFF -DENABLE_NETSSL=OFF -DENABLE_CRYPTO=OFF -DENABLE_JWT=OFF -DENABLE_DATA=OFF
  -DENABLE_DATA_SQLITE=OFF -DENABLE_DATA_MYSQL=OFF -DENABLE_DATA_POSTGRESQL=OFF -DENABLE_DATA_ODBC=OFF
  -DENABLE_MONGODB=OFF -DENABLE_REDIS=OFF -DENABLE_PDF=OFF -DENABLE_SEVENZIP=OFF -DENABLE_APACHECONNECTOR=OFF
  -DENABLE_CPPPARSER=OFF -DENABLE_ENCODINGS=OFF -DENABLE_PAGECOMPILER=OFF -DENABLE_PAGECOMPILER_FILE2PAGE=OFF
  -DENABLE_POCODOC=OFF -DENABLE_TESTS=OFF -DENABLE_ACTIVERECORD=OFF -DENABLE_ACTIVERECORD_COMPILER=OFF
  -DENABLE_PROMETHEUS=OFF
)
# What zstd is in every build: the static library with its compressor (the Windows author tool
# packs with it) and its worker threads, without the formats older than 1.0. The launcher links
# the decoder's objects only. Built at -O2 with the single-symbol Huffman decoder: 84 KB added to
# the 32-bit image for about twice the speed of -Os (61 KB), so a decoding thread keeps pace with
# the file system; the double-symbol decoder adds 10 KB for no measurable gain there.
zstd_options=(
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF
  -DZSTD_LEGACY_SUPPORT=OFF -DZSTD_MULTITHREAD_SUPPORT=ON
)
zstd_defines=-DHUF_FORCE_DECOMPRESS_X1

# What liblzma is in the Windows builds: static, the raw LZMA1 decoder and nothing else (no
# encoder, no other filter, no tools), small (-Os, --enable-small: the study's 17 KB) rather than
# fast. Without threads: what --enable-small then leaves unlocked is the lazy set-up of the CRC
# tables, which the raw decoder never calls, and locks would bring imports of their own. The fuzz
# build goes through xz's CMake files instead, which take the library whole, so that the
# sanitizers come from the same include as POCO's build (its Ninja files are broken: make).
xz_options=(
  --disable-shared --enable-static --enable-threads=no --disable-encoders --enable-decoders=lzma1 --enable-checks=crc32
  --enable-small --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links
  --disable-scripts --disable-doc --disable-nls
)

source_version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
boost_version=$(source_version boost1.74)
poco_version=$(source_version poco)
xz_version=$(source_version xz-utils)
if [ -z "$boost_version" ] || [ -z "$poco_version" ] || [ -z "$xz_version" ]; then
  echo "zipstart: no source packages for boost1.74/poco/xz-utils (apt-get update?)" >&2
  exit 1
fi

# Every flavour builds from the same downloaded sources.
sources=$zipstart_cache/sources/boost1.74-$boost_version+poco-$poco_version
# usage: fetch_sources FOLDER PACKAGE=VERSION...
fetch_sources() {
  local folder=$1
  shift
  rm -rf "$folder.partial"
  mkdir -p "$folder.partial"
  cd "$folder.partial"
  # Checked here: a caller that tests this function runs it without errexit.
  apt-get source --download-only "$@" || return
  mv "$folder.partial" "$folder"
}

# Sets zstd_version and zstd_sources to the newest libzstd source that is in the cache or can be
# downloaded into it: the package lists may name a security update whose source the archive does
# not serve, while its binaries install. A version that could not be downloaded is marked and not
# tried again. zstd's sources lie apart from Boost's and POCO's, so that those of an existing
# cache stay where they are.
choose_zstd_sources() {
  local version log=$zipstart_logs/sources-zstd.log
  mkdir -p "$zipstart_logs"
  for version in $(apt-cache showsrc libzstd 2>/dev/null | sed -n 's/^Version: //p' | sort -rV); do
    zstd_version=$version
    zstd_sources=$zipstart_cache/sources/libzstd-$version
    [ -d "$zstd_sources" ] && return
    [ -f "$zstd_sources.unavailable" ] && continue
    echo "zipstart: downloading the zstd $version sources (log: $log)" >&2
    (fetch_sources "$zstd_sources" "libzstd=$version") >"$log" 2>&1 </dev/null && return
    rm -rf "$zstd_sources.partial"
    touch "$zstd_sources.unavailable"
  done
  echo "zipstart: no libzstd source package could be downloaded (apt-get update?; log: $log)" >&2
  exit 1
}
choose_zstd_sources

# Small changes to Boost and POCO, each named after what it does and explained at its top.
boost_patches=("$script_dir"/patches/boost-*.patch)
poco_patches=("$script_dir"/patches/poco-*.patch)

# What decides a flavour's build, and nothing else: the code of its flavour function and of the
# build steps of its libraries, those libraries' options and the unity-build switch, its recipe files, the patches of its libraries, the
# source versions, the versions its flavour names and the compiler. Whatever else a build comes to
# read belongs in its flavour's recipe.
build_key() {
  declare -f "$flavour_function" "${libraries[@]/#/build_}"
  declare -p "${libraries[@]/%/_options}" poco_unity_build zstd_defines
  cat "${recipe[@]}"
  local library patches patch
  for library in "${libraries[@]}"; do
    patches="${library}_patches[@]"
    for patch in "${!patches}"; do cat "$patch"; done
  done
  echo "$flavour $boost_version $poco_version $xz_version $zstd_version ${key_extras:-}"
  "$compiler" --version | head -n 1
}
key=$(build_key | sha256sum | cut -c1-16)
prefix=$zipstart_cache/deps-$flavour-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi


# liblzma's sources come apart from Boost's and POCO's, so that adding it downloaded nothing again.
xz_sources=$zipstart_cache/sources/xz-utils-$xz_version

scratch=$zipstart_cache/scratch-$flavour-$key
# Paths of the scratch folder in compiled-in file names would make the images depend on the cache.
prefix_map=-ffile-prefix-map=$scratch=.

# Boost's build engine, for the build host: built once for every flavour, into the cache.
boost_engine=$zipstart_cache/boost-engine-$boost_version/b2
build_boost_engine() {
  local scratch_engine=$zipstart_cache/scratch-boost-engine
  rm -rf "$scratch_engine"
  mkdir -p "$scratch_engine"
  tar xf "$sources"/boost1.74_*.orig.tar.xz -C "$scratch_engine" --strip-components=1 --wildcards '*/tools/build/src/engine'
  cd "$scratch_engine/tools/build/src/engine"
  # The Debian tarball leaves out the generated parser of the build engine.
  bison -y -d -o jamgram.cpp jamgram.y
  ./build.sh gcc
  mkdir -p "$(dirname "$boost_engine")"
  cp b2 "$boost_engine"
  rm -rf "$scratch_engine"
}

# Staged rather than installed: b2's install copies the headers one process per file, minutes for
# what cp does in a second. The staged package files look for the headers above the stage folder;
# installed, they look in include/ beside lib/.
build_boost() {
  mkdir "$scratch/boost-src"
  tar xf "$sources"/boost1.74_*.orig.tar.xz -C "$scratch/boost-src" --strip-components=1
  cd "$scratch/boost-src"
  local patch
  for patch in "${boost_patches[@]}"; do patch -p1 --batch --forward <"$patch"; done
  echo "$boost_toolset" >user-config.jam
  "$boost_engine" -j"$jobs" -q --user-config=user-config.jam \
    "${boost_target_options[@]}" "${boost_options[@]}" cxxflags="$prefix_map" stage
  "$boost_engine" -q --user-config=user-config.jam headers
  mkdir -p "$prefix/include" "$prefix/lib"
  cp -rL boost "$prefix/include/"
  cp -r stage/lib/. "$prefix/lib/"
  local config
  for config in "$prefix"/lib/cmake/boost_*/boost_*-config.cmake; do
    grep -q '_BOOST_CMAKEDIR}/../../../"' "$config"
    sed -i 's|_BOOST_CMAKEDIR}/../../../"|_BOOST_CMAKEDIR}/../../include/"|; s|'"$scratch/boost-src/stage"'|'"$prefix"'|g' "$config"
  done
}

build_poco() {
  mkdir "$scratch/poco-src"
  tar xf "$sources"/poco_*.orig.tar.bz2 -C "$scratch/poco-src" --strip-components=1
  cd "$scratch/poco-src"
  # MinGW's headers are lower case; the build host's file system is case-sensitive.
  sed -i 's/<Winsock2.h>/<winsock2.h>/; s/<Iphlpapi.h>/<iphlpapi.h>/' Foundation/include/Poco/UnWindows.h
  local patch
  for patch in "${poco_patches[@]}"; do patch -p1 --batch --forward <"$patch"; done
  cmake -S . -B build -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CXX_FLAGS="$prefix_map" -DCMAKE_C_FLAGS="$prefix_map" \
    "${poco_target_options[@]}" "${poco_options[@]}"
  cmake --build build -j"$jobs"
  cmake --install build
}

# With Debian's patches: their fixes to liblzma's decoder reach the launcher.
build_xz() {
  mkdir "$scratch/xz-src" "$scratch/xz-debian"
  tar xf "$xz_sources"/xz-utils_*.orig.tar.xz -C "$scratch/xz-src" --strip-components=1
  tar xf "$xz_sources"/xz-utils_*.debian.tar.xz -C "$scratch/xz-debian"
  cd "$scratch/xz-src"
  local patch
  while read -r patch; do
    patch -p1 --batch --forward <"$scratch/xz-debian/debian/patches/$patch"
  done < <(grep -v '^#' "$scratch/xz-debian/debian/patches/series" | grep .)
  if [ "$flavour" = fuzz ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_C_FLAGS="$prefix_map" "${xz_target_options[@]}"
    cmake --build build -j"$jobs" --target liblzma
    mkdir -p "$prefix/include" "$prefix/lib"
    cp build/liblzma.a "$prefix/lib/"
    cp -r src/liblzma/api/. "$prefix/include/"
  else
    ./configure --prefix="$prefix" "${xz_target_options[@]}" "${xz_options[@]}" CFLAGS="-Os $prefix_map"
    make -j"$jobs"
    make install
  fi
}

build_zstd() {
  mkdir "$scratch/zstd-src"
  tar xf "$zstd_sources"/libzstd_*.orig.tar.xz -C "$scratch/zstd-src" --strip-components=1
  cd "$scratch/zstd-src"
  cmake -S build/cmake -B build/out -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$prefix_map $zstd_defines ${zstd_flavour_defines:-}" \
    "${zstd_target_options[@]}" "${zstd_options[@]}"
  cmake --build build/out -j"$jobs"
  cmake --install build/out
}

log_base=$zipstart_logs/deps-$flavour
[ -d "$sources" ] || run_step "downloading the Boost and POCO sources" "$zipstart_logs/sources.log" \
  fetch_sources "$sources" "boost1.74=$boost_version" "poco=$poco_version"
[ -d "$xz_sources" ] || run_step "downloading the xz-utils sources" "$zipstart_logs/xz-sources.log" \
  fetch_sources "$xz_sources" "xz-utils=$xz_version"
rm -rf "$scratch" "$prefix"
mkdir -p "$scratch" "$prefix"
declare -A library_names=([boost]=Boost [poco]=POCO [xz]=liblzma [zstd]=zstd)
if [[ " ${libraries[*]} " == *" boost "* ]] && [ ! -x "$boost_engine" ]; then
  run_step "building Boost's build engine" "$zipstart_logs/boost-engine.log" build_boost_engine
fi
for library in "${libraries[@]}"; do
  run_step "building ${library_names[$library]} $for_what" "$log_base-$library.log" "build_$library"
done
touch "$prefix/.complete"
rm -rf "$scratch"
echo "$prefix"
