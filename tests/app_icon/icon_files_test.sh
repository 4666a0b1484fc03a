#!/usr/bin/env bash
# The committed icon files are what tools/make_app_icon makes (the PNGs pixel
# for pixel, the SVG byte for byte), each PNG has its size, and the SVG draws
# the same pixels as the PNGs wherever they are whole multiples of the
# drawing. (The binary's header is made by the build itself.)
#   icon_files_test.sh <make_app_icon> <icons folder>
set -u
tool=$1 icons=$2
. "$(dirname "$0")/../support/require.sh"
require compare:imagemagick identify:imagemagick rsvg-convert:librsvg2-bin
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

"$tool" "$made" >/dev/null || fail "make_app_icon failed"
cmp -s "$made/mozeria.svg" "$icons/mozeria.svg" ||
  fail "$icons/mozeria.svg is not what tools/make_app_icon makes; run build/tools/make_app_icon/make_app_icon from the top folder and commit the icons"
pngs=0
for png in "$made"/mozeria-*.png; do
  name=$(basename "$png")
  size=${name#mozeria-}
  size=${size%.png}
  [ -f "$icons/$name" ] || fail "$name is not committed"
  same_pixels "$png" "$icons/$name" || fail "$icons/$name is not what tools/make_app_icon makes"
  [ "$(identify -format '%w %h %[channels]' "$icons/$name")" = "$size $size srgba" ] ||
    fail "$name: $(identify -format '%w x %h, %[channels]' "$icons/$name")"
  pngs=$((pngs + 1))
done
[ "$pngs" -eq 6 ] || fail "$pngs PNG sizes, not 16, 32, 48, 64, 128 and 256"

for size in 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/mozeria.svg" -o "$made/svg-$size.png" || fail "the SVG does not render"
  same_pixels "$made/svg-$size.png" "$icons/mozeria-$size.png" || fail "the SVG at $size differs from mozeria-$size.png"
done
echo "ok"
