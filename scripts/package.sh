#!/usr/bin/env bash
# Builds the Debian package, mozeria_<version>_<arch>.deb, and its source
# package from this tree as it stands (its files that git tracks or would
# track), with dpkg-buildpackage on a copy outside it; dh_auto_test runs the
# tests unless DEB_BUILD_OPTIONS has nocheck.
#   package.sh [output folder]        default: build-deb/ here
# Needs deps/package/ and the Build-Depends of debian/control: as root,
#   apt-get build-dep ./
# installs those (add --arch-only -P nocheck to leave out the tests' own).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build-deb}
"$here/scripts/setup.sh" package

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/mozeria"
files=()
while IFS= read -r -d '' file; do
  [ -e "$here/$file" ] && files+=("$file")  # not one deleted since the last commit
done < <(cd "$here" && git ls-files -z --cached --others --exclude-standard)
(cd "$here" && cp --parents -t "$work/mozeria" "${files[@]}")
cd "$work/mozeria"
profiles=()
case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) profiles=(-Pnocheck) ;; esac
if ! dpkg-checkbuilddeps "${profiles[@]}" 2>"$work/missing"; then
  cat "$work/missing" >&2
  echo "package.sh: install what builds the package, as root, from $here:" >&2
  echo "  apt-get build-dep ${profiles[*]} ./" >&2
  exit 1
fi
case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
dpkg-buildpackage -us -uc "${profiles[@]}" >"$work/log" 2>&1 || { tail -n 60 "$work/log" >&2; echo "package.sh: dpkg-buildpackage failed" >&2; exit 1; }
mkdir -p "$out"
cp "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$work"/*.dsc "$work"/*.tar.* "$out/"
cp "$work/log" "$out/build.log"
ls "$out"/*.deb
