#!/usr/bin/env bash
# cmake --install puts the program in place as a desktop program: binary,
# the sheet tool, icon sheet, desktop entry, AppStream metainfo, icons, man
# pages and licence,
# all named by the application id, each file valid and pointing at the others.
#   install_test.sh files <build dir>   the installed files
#   install_test.sh run <build dir>     the entry's Exec, run from a folder
#                                       without a sheet, starts the installed
#                                       program, which finds the installed
#                                       sheet (under the caller's X server);
#                                       its window has the entry's class and
#                                       the installed icon
set -u
mode=$1 build=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=/opt/mozeria-test
DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install"
root=$dest$prefix
entries=("$root"/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry: ${entries[*]}"
entry=${entries[0]}
id=$(basename "$entry" .desktop)
key() { sed -n "s/^$1=//p" "$entry"; }

if [ "$mode" = files ]; then
  . "$(dirname "$0")/../support/require.sh"
  require identify:imagemagick desktop-file-validate:desktop-file-utils appstreamcli:appstream
  [[ "$id" =~ ^[a-z][a-z0-9]*(\.[A-Za-z][A-Za-z0-9_]*){2,}$ ]] || fail "desktop entry not named by a reverse-DNS id: $id"
  for file in bin/mozeria bin/mozeria-make-sheet share/mozeria/favicons.jpg "share/metainfo/$id.metainfo.xml" \
              share/man/man1/mozeria.1 share/man/man1/mozeria-make-sheet.1 share/doc/mozeria/LICENSE \
              "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -f "$root/$file" ] || fail "no $file"
  done
  [ -x "$root/bin/mozeria" ] || fail "bin/mozeria is not executable"
  [ -x "$root/bin/mozeria-make-sheet" ] || fail "bin/mozeria-make-sheet is not executable"
  for size in 16 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x$size/apps/$id.png
    [ "$(identify -format '%w %h' "$png" 2>/dev/null)" = "$size $size" ] || fail "no $size px icon $png"
  done

  desktop-file-validate "$entry" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

  [ "$(key Exec)" = "$prefix/bin/mozeria" ] || fail "Exec=$(key Exec)"
  [ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), not the id"
  [ "$(key StartupWMClass)" = "$id" ] || fail "StartupWMClass=$(key StartupWMClass), not the id"
  main=$(key Categories | tr ';' '\n' | grep -cxE 'AudioVideo|Development|Education|Game|Graphics|Network|Office|Science|Settings|System|Utility')
  [ "$main" -eq 1 ] || fail "Categories=$(key Categories): $main main categories"
  # The program finds its sheet wherever it starts: the entry names no folder.
  [ -z "$(key Path)" ] || fail "Path=$(key Path): the entry needs no folder"
  cmp -s "$root/share/mozeria/favicons.jpg" "$(dirname "$0")/../../favicons.jpg" || fail "the installed sheet is not favicons.jpg"
  metainfo=$root/share/metainfo/$id.metainfo.xml
  grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launchable"
  grep -q "<binary>mozeria</binary>" "$metainfo" || fail "metainfo binary"
  # A cross build's program runs through the emulator that MOZERIA_EMULATOR names.
  version=$(${MOZERIA_EMULATOR:+"$MOZERIA_EMULATOR"} "$root/bin/mozeria" --version | head -n 1 | sed 's/^mozeria //')
  grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"
  grep -q "^\.TH MOZERIA \"1\" .*\"mozeria $version\"" "$root/share/man/man1/mozeria.1" || fail "man page is not of $version"
  grep -q "^\.TH MOZERIA-MAKE-SHEET \"1\" .*\"mozeria-make-sheet $version\"" "$root/share/man/man1/mozeria-make-sheet.1" ||
    fail "the sheet tool's man page is not of $version"
  grep -q "XDG_DATA_HOME/mozeria/favicons.jpg" "$root/share/man/man1/mozeria-make-sheet.1" ||
    fail "the sheet tool's man page does not name the user's sheet"
  echo "ok: installed as $id"
  exit 0
fi

[ "$mode" = run ] || fail "unknown mode $mode"
# As the launcher would: Exec in the home folder, which has no sheet, with
# the prefix's data folder in XDG_DATA_DIRS (here under DESTDIR, where the
# built-in install folder does not point) and no sheet of the user's.
work=$dest
. "$(dirname "$0")/../support/program_run.sh"
mkdir "$dest/home"
export XDG_DATA_HOME=$dest/home/.local/share XDG_DATA_DIRS=$root/share
program_start "$dest/home" "$dest$(key Exec)"

class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')
[ "$class" = "$(key StartupWMClass)" ] || fail "window class \"$class\", entry's StartupWMClass $(key StartupWMClass)"
# The window's icon is the installed 64-pixel one, pixel for pixel (as
# 0xAARRGGBB words, after its width and height).
xprop -id "$window" -f _NET_WM_ICON 32c ' $0+\n' _NET_WM_ICON | sed 's/^[^ ]* //' | tr -d ' ' | tr ',' '\n' >"$dest/window-icon"
convert "$dest$prefix/share/icons/hicolor/64x64/apps/$(key Icon).png" -depth 8 rgba:- | od -An -v -tu1 |
  awk '{ for (i = 1; i <= NF; i++) b[n++] = $i }
       END { print 64; print 64
             for (i = 0; i < n; i += 4) printf "%.0f\n", b[i + 3] * 16777216 + b[i] * 65536 + b[i + 1] * 256 + b[i + 2] }' \
  >"$dest/installed-icon"
cmp -s "$dest/window-icon" "$dest/installed-icon" || fail "the window's icon is not the installed one ($(head -c 60 "$dest/window-icon" | tr '\n' ' '))"

xdotool key Escape
program_finish
[ "$status" -eq 0 ] || { cat "$dest/stderr" >&2; fail "status $status"; }
echo "ok: the entry starts the installed program"
