#!/usr/bin/env bash
# The packages as a user gets them. Makes them twice from the built trees (the same bytes both
# times), checks the Debian package with lintian and the Windows zip's contents, then installs the
# .deb with apt into a clean Debian 12 root (scripts/clean-root.sh) and, with the installed files
# only: prints the version, packs a folder, inspects the setup (its stub line), and configures and
# builds a CMake project that calls find_package(zipstart) and zipstart_add_setup. The setup it
# made runs under Wine: it must copy a payload file, exit with its script's code and leave nothing
# in its temporary directory. Where this host runs no 32-bit programs, the project also packs a
# setup from the 64-bit twin's launcher (the same sources), and that one runs.
# usage: installed_package_test.sh PRODUCT_DIR HOST_DIR PROGRAMS_DIR
set -euo pipefail

product=$(realpath "$1")
host=$(realpath "$2")
programs=$(realpath "$3")
tree=$(cd "$(dirname "$0")/../.." && pwd)
version=$(head -n 1 "$tree/VERSION")
deb_name=zipstart_${version}_amd64.deb
zip_name=zipstart-$version-windows.zip

# What every setup made from the product launcher says of its stub: the launcher's build identity.
stub_line="stub: $(/usr/bin/python3 -B -c '
import sys
sys.path.insert(0, sys.argv[2])
import pefile
from identity_checks import read_identity
from resources import read_resources
print(read_identity(read_resources(pefile.PE(sys.argv[1]))))' "$product/launcher.exe" "$tree/tests/image")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
expect() { # expect WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

# ---- the packages: reproducible, lintian-clean, the zip's contents ------------------------------
for round in 1 2; do
  bash "$tree/scripts/dist.sh" "$product" "$host" "$work/dist-$round" >/dev/null
done
for name in "$deb_name" "$zip_name"; do
  if cmp -s "$work/dist-1/$name" "$work/dist-2/$name"; then pass "$name made twice: the same bytes"; else fail "$name differs between two runs"; fi
done
deb=$work/dist-1/$deb_name

if lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
  pass "lintian: no errors"
else
  fail "lintian: $(cat "$work/lintian.txt")"
fi

expect "the Windows zip's files" "zipstart-$version/zipstart.exe zipstart-$version/launcher.exe zipstart-$version/README.md" \
  "$(/usr/bin/python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist())' "$work/dist-1/$zip_name")"
unzip -q "$work/dist-1/$zip_name" -d "$work/windows"
unzipped=$work/windows/zipstart-$version
if cmp -s "$product/launcher.exe" "$unzipped/launcher.exe"; then pass "the zip's launcher is the product's"; else fail "the zip's launcher is not the product's"; fi

# The Windows tool packs with the launcher beside it. Where this host runs no 32-bit programs, the
# 64-bit twin's zipstart.exe (the same sources) stands in for the zip's.
win() { printf 'Z:%s' "${1//\//\\}"; }
[ "$programs" = "$product" ] || cp "$programs/zipstart.exe" "$unzipped/zipstart.exe"
"$programs/wine-run.sh" "$unzipped/zipstart.exe" pack "$(win "$tree/tests/dist/project/payload")" --run setup.cmd \
  -o "$(win "$work/windows-packed.exe")" >"$work/windows-pack.txt" 2>&1 || true
expect "the Windows tool packs with the launcher beside it: the stub line" \
  "$stub_line" "$("$host/zipstart" inspect "$work/windows-packed.exe" 2>&1 | grep '^stub: ')"

# ---- installed into a clean root ----------------------------------------------------------------
tarball=$(bash "$tree/scripts/clean-root.sh" --existing "$deb")
root=$work/root
mkdir "$root"
tar -xf "$tarball" -C "$root"
cp "$deb" "$root/tmp/"
# With /proc, as on a real system (the tool finds its launcher from /proc/self/exe), in a mount
# namespace of its own that takes it away again.
in_root() {
  unshare --mount --pid --fork --mount-proc="$root/proc" chroot "$root" env LANG=C.UTF-8 PATH=/usr/bin:/bin "$@"
}
# Everything apt needs is in the root's cache; a proxy on loopback where nothing listens makes any
# download fail at once instead of reaching the network. (--no-download would be the plain way,
# but apt then refuses the .deb given by its path.)
offline=(-o Acquire::http::Proxy=http://127.0.0.1:9 -o Acquire::https::Proxy=http://127.0.0.1:9)
if in_root apt-get install --yes "${offline[@]}" "/tmp/$deb_name" >"$work/apt.txt" 2>&1; then
  pass "apt installs the package and what it depends on"
else
  fail "apt install: $(tail -n 20 "$work/apt.txt")"
  exit 1
fi

identity=$(in_root zipstart --version)
case $identity in
  "zipstart $version (Boost "*", POCO "*", zlib "*")") pass "zipstart --version: $identity" ;;
  *) fail "zipstart --version: $identity" ;;
esac

cp -r "$tree/tests/dist/project" "$root/tmp/project"
if in_root zipstart pack /tmp/project/payload --run setup.cmd -o /tmp/packed.exe >"$work/pack.txt" 2>&1; then
  pass "zipstart pack with no --stub"
else
  fail "zipstart pack: $(cat "$work/pack.txt")"
fi
in_root zipstart inspect /tmp/packed.exe >"$work/inspect.txt" 2>&1 || true
expect "zipstart inspect: the stub line" "$stub_line" "$(grep '^stub: ' "$work/inspect.txt" || true)"

runnable_stub=()
if [ "$programs" != "$product" ]; then
  cp "$programs/launcher.exe" "$root/tmp/runnable-launcher.exe"
  runnable_stub=(-DRUNNABLE_STUB=/tmp/runnable-launcher.exe)
fi
if in_root cmake -S /tmp/project -B /tmp/project/build "${runnable_stub[@]}" >"$work/cmake.txt" 2>&1 &&
  in_root cmake --build /tmp/project/build >>"$work/cmake.txt" 2>&1; then
  pass "a CMake project with find_package(zipstart) and zipstart_add_setup builds"
else
  fail "the CMake project: $(tail -n 20 "$work/cmake.txt")"
  exit 1
fi
built=$root/tmp/project/build
expect "the project's setup: its stub line" "$stub_line" "$(in_root zipstart inspect /tmp/project/build/hello-setup.exe | grep '^stub: ')"

# ---- the setup runs under Wine -------------------------------------------------------------------
setup=$built/hello-setup.exe
[ "$programs" = "$product" ] || setup=$built/hello-setup-runnable.exe
mkdir "$work/temp"
code=$("$programs/wine-run.sh" "$programs/tests/run-launcher.exe" "$(win "$setup")" \
  "TEMP=$(win "$work/temp")" "TMP=$(win "$work/temp")" "HELLO_COPY=$(win "$work/copied.txt")" | tr -d '\r\n')
expect "the setup's exit code: its script's" 7 "$code"
expect "the payload file the setup copied" "hello from the payload" "$(tr -d '\r' <"$work/copied.txt" 2>/dev/null)"
expect "entries left in the temporary directory" 0 "$(find "$work/temp" -mindepth 1 | wc -l)"

echo "$failures failed"
[ "$failures" -eq 0 ]
