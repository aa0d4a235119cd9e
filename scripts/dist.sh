#!/usr/bin/env bash
# Makes zipstart's packages from the built trees, named with the version (VERSION):
#   OUT/zipstart_VERSION_amd64.deb        the author tool for Debian 12, against Debian's own Boost
#                                         and POCO (declared as dependencies), the launcher, the
#                                         CMake package, the man page and the README
#   OUT/zipstart-VERSION-windows.zip      zipstart.exe, launcher.exe and the README in one folder
# The same tree gives the same bytes: every time stamp is SOURCE_DATE_EPOCH, by default the time
# of the last commit, and nothing depends on the user, the umask or the order of a directory.
# usage: dist.sh PRODUCT_DIR HOST_DIR OUT_DIR
#   PRODUCT_DIR: the 32-bit Windows tree (launcher.exe, zipstart.exe); HOST_DIR: the host tree
set -euo pipefail

product=$(realpath "$1")
host=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
tree=$(cd "$(dirname "$0")/.." && pwd)
version=$(head -n 1 "$tree/VERSION")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$tree" log -1 --format=%ct)}
export LC_ALL=C TZ=UTC
umask 022

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# gzip without a name or time in its header.
gzip_into() { gzip -9n <"$1" >"$2"; }

stage_deb() {
  local stage=$1
  install -D -m 755 "$host/zipstart" "$stage/usr/bin/zipstart"
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/bin/zipstart"
  install -D -m 644 "$product/launcher.exe" "$stage/usr/share/zipstart/launcher.exe"
  install -d "$stage/usr/lib/cmake/zipstart" "$stage/usr/share/man/man1" "$stage/usr/share/doc/zipstart"
  install -m 644 "$tree/cmake/zipstart-config.cmake" "$tree/cmake/zipstart_setup.cmake" "$stage/usr/lib/cmake/zipstart/"
  cmake -DVERSION="$version" -DOUTPUT="$stage/usr/lib/cmake/zipstart/zipstart-config-version.cmake" \
    -P "$tree/cmake/write_version_file.cmake"
  sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$(date -d "@$SOURCE_DATE_EPOCH" +%F)/g" "$tree/res/zipstart.1" \
    >"$work/zipstart.1"
  gzip_into "$work/zipstart.1" "$stage/usr/share/man/man1/zipstart.1.gz"
  gzip_into "$tree/README.md" "$stage/usr/share/doc/zipstart/README.md.gz"
  install -m 644 "$tree/res/debian/copyright" "$stage/usr/share/doc/zipstart/copyright"
  printf 'zipstart (%s) stable; urgency=medium\n\n  * Version %s.\n\n -- zipstart developers <zipstart@example.org>  %s\n' \
    "$version" "$version" "$(date -R -d "@$SOURCE_DATE_EPOCH")" >"$work/changelog"
  gzip_into "$work/changelog" "$stage/usr/share/doc/zipstart/changelog.gz"
}

# The shared libraries the tool links, as Debian's packages of them: dpkg-shlibdeps reads them from
# the installed packages' symbols files, and wants to run where a debian/control is.
depends_of() {
  mkdir -p "$work/debian"
  printf 'Source: zipstart\n\nPackage: zipstart\nArchitecture: amd64\n' >"$work/debian/control"
  (cd "$work" && dpkg-shlibdeps -O -e"$1") | sed -n 's/^shlibs:Depends=//p'
}

control_of() {
  local stage=$1 size
  size=$(du -sk --apparent-size --exclude=DEBIAN "$stage" | cut -f 1)
  sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$(depends_of "$2")/" \
    "$tree/res/debian/control.in"
}

make_deb() {
  local stage=$work/debian/zipstart
  stage_deb "$stage"
  mkdir -p "$stage/DEBIAN"
  control_of "$stage" "$stage/usr/bin/zipstart" >"$stage/DEBIAN/control"
  (cd "$stage" && find usr -type f | sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
  chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
  find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$out/zipstart_${version}_amd64.deb" >/dev/null
}

make_windows_zip() {
  /usr/bin/python3 "$tree/scripts/windows_zip.py" "$out/zipstart-$version-windows.zip" "zipstart-$version" \
    "$product/zipstart.exe" "$product/launcher.exe" "$tree/README.md"
}

make_deb
make_windows_zip
echo "$out/zipstart_${version}_amd64.deb"
echo "$out/zipstart-$version-windows.zip"
