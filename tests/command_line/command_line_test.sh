#!/usr/bin/env bash
# The real program answers -h, --help and --version on standard output with
# status 0 and opens nothing: no display, camera or icon sheet is needed, and
# nothing reaches standard error. Any other argument is ignored. The man page
# built beside the program says what --help says.
#   command_line_test.sh <program> <build dir> <version>
# (the program: the build's own, or a script that runs it through an emulator)
set -u
mozeria=$1 build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs mozeria with the arguments in an empty folder, without a display.
run() {
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$mozeria" "$@" >"$work/out" 2>"$work/err" </dev/null)
  status=$?
}

for option in -h --help --version; do
  run "$option"
  [ "$status" -eq 0 ] || fail "$option: status $status"
  [ -s "$work/err" ] && { cat "$work/err" >&2; fail "$option wrote on standard error"; }
  cp "$work/out" "$work/out$option"
done
head -n 1 "$work/out--help" | grep -qx 'Usage: mozeria .*' || fail "--help: $(head -n 1 "$work/out--help")"
cmp -s "$work/out-h" "$work/out--help" || fail "-h says other than --help"
[ "$(head -n 1 "$work/out--version")" = "mozeria $version" ] || fail "--version: $(head -n 1 "$work/out--version")"

run --frobnicate
[ "$status" -eq 1 ] || fail "an ignored argument: status $status"
grep -q "can't open the display" "$work/err" || { cat "$work/err" >&2; fail "an ignored argument: no display message"; }

page=$build/mozeria.1
[ -f "$page" ] || fail "no man page"
grep -q '^\.TH MOZERIA "1" .*"mozeria '"$version"'"' "$page" || fail "man page header: $(grep '^\.TH' "$page")"
# Every option and file that --help lists is in the page, and the sections
# a man page has beyond it.
for fact in favicons.jpg Escape "Zoom 4 x 4" "Save picture" XDG_PICTURES_DIR "Exit status" \
  '^\.SH ENVIRONMENT' '^\.SH FILES' '^\.SH "SEE ALSO"' '^\.SH BUGS' '^\.B DISPLAY'; do
  grep -q "$fact" "$page" || fail "man page lacks $fact"
done
grep -q 'help' "$page" && grep -q 'version' "$page" || fail "man page lacks the options"
echo "ok"
