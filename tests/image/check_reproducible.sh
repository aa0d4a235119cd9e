#!/bin/bash
# Builds the bare launcher twice, from two copies of the tree at paths of different lengths and
# into build directories of different names (one inside its tree, one outside), and checks that
# the two images are the same byte for byte and carry none of those paths.
#
# usage: check_reproducible.sh SOURCE_DIR DEPS_PREFIX [GENERATOR] [BUILD_TYPE]
set -euo pipefail

if (($# < 2)); then
  sed -n '2,6p' "$0" >&2
  exit 2
fi
source_dir=$(realpath "$1")
deps_prefix=$2
generator=${3:-Ninja}
build_type=${4:-Release}
cmake=${CMAKE:-cmake}

work=$(mktemp -d /tmp/zipstart-repro-XXXXXX)
trap 'rm -rf "$work"' EXIT
trees=("$work/a" "$work/second/a-considerably-longer-directory-name/zipstart-checkout")
builds=("$work/a/build" "$work/second/elsewhere/out-of-tree-build-directory")

copy_tree() {
  local into=$1 entry
  mkdir -p "$into"
  for entry in "$source_dir"/*; do
    # Someone's build directory, not part of the sources.
    [[ -e $entry/CMakeCache.txt ]] && continue
    cp -r "$entry" "$into/"
  done
}

build_launcher() {
  local tree=$1 build=$2 log=$2.log
  mkdir -p "$build"
  if ! { "$cmake" --no-warn-unused-cli -S "$tree" -B "$build" -G "$generator" \
           -DCMAKE_BUILD_TYPE="$build_type" \
           -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/toolchain-i686-mingw.cmake" \
           -DZIPSTART_DEPS_PREFIX="$deps_prefix" &&
         "$cmake" --build "$build" --target launcher --parallel 2; } >"$log" 2>&1; then
    echo "FAIL building $build:"
    tail -n 40 "$log"
    exit 1
  fi
}

failed=0
for i in 0 1; do
  copy_tree "${trees[$i]}"
  build_launcher "${trees[$i]}" "${builds[$i]}"
done

for i in 0 1; do
  image=${builds[$i]}/launcher.exe
  for path in "${trees[$i]}" "${builds[$i]}" "$deps_prefix"; do
    if grep -qaF -- "$path" "$image"; then
      echo "FAIL $image contains the path $path"
      failed=1
    fi
  done
done

first=${builds[0]}/launcher.exe
second=${builds[1]}/launcher.exe
if cmp -s "$first" "$second"; then
  echo "the two builds of launcher.exe are identical ($(stat -c %s "$first") bytes)"
else
  failed=1
  echo "FAIL the two builds of launcher.exe differ: sizes $(stat -c %s "$first") and $(stat -c %s "$second")"
  # cmp counts offsets from 1 and prints bytes in octal.
  cmp -l "$first" "$second" 2>/dev/null | awk '
    function octal(text,  value, i) {
      for (i = 1; i <= length(text); i++) value = value * 8 + substr(text, i, 1)
      return value
    }
    NR <= 20 { printf "  offset 0x%x: 0x%02x != 0x%02x\n", $1 - 1, octal($2), octal($3) }
    END { printf "  %d differing bytes\n", NR }' || true
fi
exit $failed
