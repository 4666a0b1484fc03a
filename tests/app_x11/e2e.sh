#!/usr/bin/env bash
# End-to-end runs of the real mozeria binary under the caller's X server.
#   e2e.sh <case> <build dir> <source dir>
# Cases: pattern, escape, close, no_sheet, no_display.
set -u
case_name=$1 build=$2 source=$3
mozeria=$build/mozeria
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts mozeria in $1 (a folder), waits for its window; sets pid and window.
start() {
  (cd "$1" && exec "$mozeria" 2>"$work/stderr") &
  pid=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Mozeria$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$window" ] || { kill "$pid" 2>/dev/null; cat "$work/stderr" >&2; fail "no window"; }
}

# Waits up to 10 s for mozeria to end; sets status.
finish() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "mozeria did not end"
  fi
  wait "$pid"
  status=$?
}

cp "$source/favicons.jpg" "$work/"
case "$case_name" in
  pattern)
    start "$work"
    sleep 2
    import -window "$window" -depth 8 "ppm:$work/window.ppm" || fail "no screenshot"
    xdotool key Escape
    finish
    [ "$status" -eq 0 ] || fail "status $status"
    "$build/tests/app_x11/mosaic_check" "$work/window.ppm" "$source/favicons.jpg" || fail "mosaic differs"
    ;;
  escape)
    # Escape reaches the program while another window has the keyboard focus,
    # every time: an exit that races the camera's threads shows up here.
    xmessage -name other "another program" &
    other_pid=$!
    for run in $(seq 10); do
      start "$work"
      other=$(xdotool search --sync --name '^other$' | head -n 1)
      xdotool windowfocus --sync "$other" 2>/dev/null || true
      sleep 0.3
      xdotool key Escape
      finish
      [ "$status" -eq 0 ] || { kill "$other_pid"; fail "run $run: status $status"; }
    done
    kill "$other_pid" 2>/dev/null
    ;;
  close)
    start "$work"
    sleep 0.5
    "$build/tests/app_x11/x11_close" "$window"
    finish
    [ "$status" -eq 0 ] || fail "status $status"
    ;;
  no_sheet)
    rm "$work/favicons.jpg"
    (cd "$work" && "$mozeria" 2>"$work/stderr")
    status=$?
    [ "$status" -eq 1 ] || fail "status $status"
    grep -qx "can't open \"favicons.jpg\" for reading" "$work/stderr" || { cat "$work/stderr" >&2; fail "message"; }
    ;;
  no_display)
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$mozeria" 2>"$work/stderr")
    status=$?
    [ "$status" -eq 1 ] || fail "status $status"
    grep -q "can't open the display" "$work/stderr" || { cat "$work/stderr" >&2; fail "message"; }
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
