#!/usr/bin/env bash
# Mozeria in a Wayland session through Xwayland (run through
# tests/support/with_weston.sh): it survives its popup menu being asked for
# by right-click, the Menu key and Shift+F10, and ends with status 0 on
# Escape or on closing the window. Weston places windows itself and moves
# none afterwards: zooms keep the window's close button on the screen.
#   wayland_test.sh <ending> <build dir> <source dir>
# ending: escape or close.
# With HOST_DISPLAY set (weston's x11 backend), input goes in through the
# compositor's seat like a user's, each menu is used to zoom, and a Wayland
# window with the focus is shown to hide Escape from us. Without it (the
# headless backend, which has no input devices) the requests are sent to the
# window directly.
set -u
ending=$1 build=$2 source=$3
work=$(mktemp -d)
other_pid=""
cleanup() {
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null && wait "$other_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$source/tests/support/program_run.sh"
cp "$source/favicons.jpg" "$work/"
[ -n "${WAYLAND_DISPLAY:-}" ] || fail "no Wayland session"

alive() { kill -0 "$pid" 2>/dev/null || { wait "$pid"; fail "$1: the program ended (status $?)"; }; }

# A GTK popup of ours: an override-redirect window of the program's class, mapped.
menu_shown() {
  local id
  for id in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
    xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
    xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
    xprop -id "$id" WM_CLASS | grep -q '"io.github.mozeria.Mozeria"' && return 0
  done
  return 1
}
wait_menu() {  # wait_menu <what>
  for _ in $(seq 30); do menu_shown && return 0; alive "$1"; sleep 0.1; done
  cat "$work/stderr" >&2
  fail "$1: no menu appeared"
}
wait_menu_gone() {  # wait_menu_gone <what>: before the next menu is asked for
  for _ in $(seq 30); do menu_shown || return 0; sleep 0.1; done
  fail "$1: the menu stayed"
}
client_width() { xwininfo -id "$window" | awk '/^ *Width:/ { print $2 }'; }
wait_width() {  # wait_width <what> <test> <pixels>: e.g. wait_width zoom -gt 640
  for _ in $(seq 30); do [ "$(client_width)" "$2" "$3" ] && return 0; sleep 0.1; done
  fail "$1: the window is $(client_width) wide"
}
# The close button sits at the right end of the title bar, above the
# client area's right end: that end must be on the screen, and the frame
# above it (its top, by the frame's inset beside the client) too.
close_on_screen() {  # close_on_screen <what>
  local client frame screen cx cy cw fx fy
  sleep 0.5  # the zoom's last resize
  client=$(xwininfo -id "$window")
  cx=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$client")
  cy=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$client")
  cw=$(awk '/^ *Width:/ { print $2 }' <<<"$client")
  frame=$(xwininfo -id "$(xwininfo -children -id "$window" | awk '/Parent window id:/ { print $4 }')")
  fx=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$frame")
  fy=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$frame")
  screen=$(xwininfo -root | awk '/^ *Width:/ { print $2 }')
  [ $((cx + cw)) -le "$screen" ] && [ $((fy + cx - fx)) -ge 0 ] && return 0
  fail "$1: the close button is off the screen (client at $cx,$cy, $cw wide, frame at $fx,$fy, screen $screen wide)"
}
host() { DISPLAY=$HOST_DISPLAY xdotool "$@"; }
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
# Clicks into our window from outside it, so that the compositor sees the
# pointer enter, and waits for the compositor to give it the keyboard.
focus_window() {
  for _ in $(seq 5); do
    host mousemove 1500 1150; sleep 0.2
    host mousemove $(at 320 200); sleep 0.2
    host click 1
    for _ in $(seq 10); do focused && return 0; sleep 0.1; done
  done
  fail "the compositor gave our window no focus"
}
# Weston's output (1280 x 1024) is the X screen's root, and its window sits at
# the top-left of a larger host screen: the pointer leaves it below right.
at() {  # at <x> <y> within the client area: prints host coordinates
  local geometry x y
  geometry=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$geometry")
  echo $((x + $1)) $((y + $2))
}

# The camera dialog is an X11 window beside ours (GTK held to X11): closing
# it cancels, and the program's window follows.
dialog_start "$work" "$build/tests/desktop_x11/dialog_then_mozeria"
"$build/tests/app_x11/x11_close" "$dialog"
window_wait "after the dialog"
grep -qx 'dialog: -1' "$work/stderr" || fail "the dialog was not cancelled"
"$build/tests/app_x11/x11_close" "$window"
program_finish
[ "$status" -eq 0 ] || fail "after the dialog: status $status"
grep -v -e '^No camera was found' -e '^dialog: -1$' "$work/stderr" && fail "messages after the dialog"
echo "ok   the camera dialog comes up on the X display, and Mozeria after it"

program_start "$work" "$build/mozeria"
if [ -n "${HOST_DISPLAY:-}" ]; then
  focus_window
  # Right-click as a person does, the button held a moment; then move off
  # the menu and pick "Zoom 2 x 2" (Close, Zoom 1, Zoom 2).
  host mousedown 3; sleep 0.15; host mouseup 3
  wait_menu "right-click"
  host mousemove $(at 100 100); sleep 0.2
  # Larger, but no farther than the screen's edges from where weston put it.
  host key Down Down Down Return
  wait_width "Zoom 2 x 2 from the right-click menu" -gt 640
  close_on_screen "Zoom 2 x 2"
  wait_menu_gone "Zoom 2 x 2"
  host mousemove $(at 300 200); sleep 0.2
  host key Menu
  wait_menu "the Menu key"
  host mousemove $(at 100 100); sleep 0.2
  host key Down Down Return
  wait_width "Zoom 1 x 1 from the Menu key's menu" -eq 640
  wait_menu_gone "Zoom 1 x 1"
  host mousemove $(at 300 200); sleep 0.2
  host key Menu
  wait_menu "the Menu key again"
  # Off the menu, wherever it opened: at the pointer, or at the window's
  # corner when SDL has not seen the pointer come back since the last menu.
  host mousemove $(at 600 450); sleep 0.2
  host key Down Down Down Down Return
  wait_width "Zoom 4 x 4 from the Menu key's menu" -gt 640
  close_on_screen "Zoom 4 x 4"
  wait_menu_gone "Zoom 4 x 4"
  echo "ok   zoom 2 x 2 and 4 x 4 leave the close button on the screen"
  host key shift+F10
  wait_menu "Shift+F10"
  host key Escape  # closes the menu, and ends Mozeria
  program_finish
  [ "$status" -eq 0 ] || fail "Escape over the menu: status $status"
  echo "ok   right-click, Menu key and Shift+F10 menus work; Escape ends Mozeria"

  # A Wayland window takes the focus as it opens; Escape then reaches no X11
  # client, so Mozeria runs on until its own window has the focus again.
  program_start "$work" "$build/mozeria"
  focus_window
  weston-flower >/dev/null 2>&1 &
  other_pid=$!
  for _ in $(seq 30); do focused || break; sleep 0.1; done
  focused && fail "the Wayland window did not take the focus"
  host key Escape; sleep 1
  if kill -0 "$pid" 2>/dev/null; then
    echo "ok   Escape is not seen while a Wayland window has the focus"
  else
    echo "note: Escape was seen while a Wayland window had the focus"
    program_start "$work" "$build/mozeria"
  fi
  kill "$other_pid"; wait "$other_pid" 2>/dev/null; other_pid=""
  focus_window
else
  echo "note: the headless compositor has no input devices (pointer input through XTEST"
  echo "      makes Xwayland crash); the popups are asked for with events sent to the window"
  for request in button menu shift_f10; do
    "$build/tests/wayland/send_popup_request" "$window" "$request"
    wait_menu "popup request by $request"
  done
  echo "ok   the popup menu comes up for right-click, Menu key and Shift+F10"
fi

case "$ending" in
  escape) if [ -n "${HOST_DISPLAY:-}" ]; then host key Escape; else xdotool key Escape; fi ;;
  close) "$build/tests/app_x11/x11_close" "$window" ;;
  *) fail "unknown ending $ending" ;;
esac
program_finish
[ "$status" -eq 0 ] || fail "$ending: status $status"
bad=$(grep -v '^No camera was found' "$work/stderr")
[ -z "$bad" ] || fail "messages: $bad"
echo "ok: $ending"
