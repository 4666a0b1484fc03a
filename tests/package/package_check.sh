#!/usr/bin/env bash
# The Debian package: built from the source tree by scripts/package.sh
# (nocheck), lintian --pedantic with no error or warning on the binary and
# the source package, and the .deb unpacked into a scratch root: exactly the
# installed files it must have, the sheet the one committed, the menu entry
# without a folder, Depends from the libraries plus the camera path's
# GStreamer plugins, and the program there answering --version.
#   package_check.sh <source dir> <version>
set -u
source=$1 version=$2
. "$source/tests/support/require.sh"
require dpkg-buildpackage:dpkg-dev dh:debhelper fakeroot:fakeroot lintian:lintian
if ! (cd "$source" && dpkg-checkbuilddeps -Pnocheck) 2>/dev/null; then
  echo "SKIP: the Build-Depends are not installed (as root, in $source: apt-get build-dep -Pnocheck ./)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" "$source/scripts/package.sh" "$work/out" >"$work/package.out" 2>&1 ||
  { cat "$work/package.out" >&2; fail "scripts/package.sh"; }
arch=$(dpkg --print-architecture)
deb=$work/out/mozeria_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/out")"
[ "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)" = "$version" ] ||
  fail "debian/changelog is not of version $version"

# lintian: informational and pedantic tags are shown, errors and warnings fail.
lintian --pedantic --display-info "$work"/out/*.changes "$work"/out/*.dsc >"$work/lintian" 2>&1
grep -v '^running with root privileges' "$work/lintian"
grep -qE '^[EW]: ' "$work/lintian" && fail "lintian has errors or warnings"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
id=io.github.mozeria.Mozeria
expected=(
  usr/bin/mozeria
  usr/bin/mozeria-make-sheet
  usr/share/mozeria/favicons.jpg
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/man/man1/mozeria.1.gz
  usr/share/man/man1/mozeria-make-sheet.1.gz
  usr/share/doc/mozeria/copyright
  usr/share/doc/mozeria/changelog.gz
)
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff "$work/expected" "$work/files" >&2 || fail "the package's files differ (< missing, > unexpected)"
cmp -s "$root/usr/share/mozeria/favicons.jpg" "$source/favicons.jpg" || fail "the sheet is not the committed one"
entry=$root/usr/share/applications/$id.desktop
grep -qx 'Exec=/usr/bin/mozeria' "$entry" || fail "the entry's Exec: $(grep '^Exec' "$entry")"
grep -q '^Path=' "$entry" && fail "the entry names a folder: $(grep '^Path' "$entry")"
[ "$("$root/usr/bin/mozeria" --version | head -n 1)" = "mozeria $version" ] || fail "--version"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in gstreamer1.0-plugins-base gstreamer1.0-plugins-good libc6 libgtk-3-0 libgstreamer1.0-0 \
               libgstreamer-plugins-base1.0-0 libjpeg62-turbo libsdl2-2.0-0 libx11-6 libxi6; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package"
done
[[ "$depends" == *-dev* ]] && fail "Depends names a development package"
echo "ok: $(basename "$deb"), $(stat -c %s "$deb") bytes"
