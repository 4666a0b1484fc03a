#!/usr/bin/env bash
# cmake --install puts the program, its sheet and a desktop entry in place;
# the entry starts the installed binary from the folder that holds the sheet.
#   install_test.sh <build dir>
set -u
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
prefix=/opt/mozeria-test
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: install"; exit 1; }
entry=$dest$prefix/share/applications/mozeria.desktop
[ -x "$dest$prefix/bin/mozeria" ] || { echo "FAIL: no binary"; exit 1; }
[ -f "$entry" ] || { echo "FAIL: no desktop entry"; exit 1; }
grep -qx "Exec=$prefix/bin/mozeria" "$entry" || { echo "FAIL: Exec"; cat "$entry"; exit 1; }
path=$(sed -n 's/^Path=//p' "$entry")
[ -f "$dest$path/favicons.jpg" ] || { echo "FAIL: Path=$path holds no favicons.jpg"; exit 1; }
cmp -s "$dest$path/favicons.jpg" "$(dirname "$0")/../../favicons.jpg" || { echo "FAIL: sheet differs"; exit 1; }
echo "ok: installed with $entry"
