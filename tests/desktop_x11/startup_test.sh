#!/usr/bin/env bash
# The start of Mozeria as a user meets it, under a private Xvfb (run through
# tests/support/with_xvfb.sh).
#   startup_test.sh <case> <build dir> <source dir>
# Cases:
#   hold   Escape held in the camera dialog for 0, 30, 150, 300 and 1000 ms
#          cancels the dialog only: the window appears and keeps running, and
#          a new press ends it with status 0. The window's title reads the
#          same after the dialog as without it.
#   taps   Escape tapped 0 to 19 ms after the window appears ends the
#          program with status 0, 20 runs out of 20.
set -u
case_name=$1 build=$2 source=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$source/tests/support/program_run.sh"
cp "$source/favicons.jpg" "$work/"

# The title as window managers and tools read it: WM_NAME in STRING (or
# UTF8_STRING), _NET_WM_NAME in UTF8_STRING.
check_title() {  # check_title <when>
  local got
  got=$(xprop -id "$window" WM_NAME _NET_WM_NAME)
  case "$got" in
    *'WM_NAME(STRING) = "Mozeria"'*|*'WM_NAME(UTF8_STRING) = "Mozeria"'*) ;;
    *) fail "$1: WM_NAME is not a standard \"Mozeria\": $got" ;;
  esac
  grep -qx '_NET_WM_NAME(UTF8_STRING) = "Mozeria"' <<<"$got" || fail "$1: _NET_WM_NAME: $got"
  xdotool search --name '^Mozeria$' | grep -qx "$window" || fail "$1: xdotool does not find the window by name"
}

case "$case_name" in
  hold)
    program_start "$work" "$build/mozeria"
    check_title "without the dialog"
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || fail "without the dialog: status $status"

    for hold in 0 30 150 300 1000; do
      dialog_start "$work" "$build/tests/desktop_x11/dialog_then_mozeria"
      xdotool windowfocus --sync "$dialog"
      xdotool keydown Escape
      sleep "$(awk "BEGIN { print $hold / 1000 }")"
      xdotool keyup Escape
      window_wait "hold $hold"
      sleep 1.5
      kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "hold $hold: ended (status $?) on the key that cancelled the dialog"; }
      grep -qx 'dialog: -1' "$work/stderr" || fail "hold $hold: the dialog was not cancelled"
      check_title "after the dialog"
      xdotool key Escape
      program_finish
      [ "$status" -eq 0 ] || fail "hold $hold: status $status"
      echo "ok   Escape held $hold ms in the dialog"
    done
    ;;
  taps)
    for delay in $(seq 0 19); do
      "$build/tests/desktop_x11/tap_when_shown" "$delay" >"$work/tap" &
      tapper=$!
      for _ in $(seq 100); do grep -q listening "$work/tap" && break; sleep 0.05; done
      (cd "$work" && exec "$build/mozeria" 2>"$work/stderr") &
      pid=$!
      wait "$tapper" || { kill "$pid"; fail "delay $delay: no tap"; }
      program_finish
      [ "$status" -eq 0 ] || fail "delay $delay: status $status"
      echo "ok   $(tail -n 1 "$work/tap")"
    done
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
