#!/usr/bin/env bash
# End-to-end runs of "Share as camera" under the caller's X server and
# PipeWire session (with_xvfb.sh, with_pipewire.sh).
#   share_e2e.sh <case> <build dir> <source dir>
# Cases: frames, rate, off, v4l2, reconnect, no_pipewire, pipewire_killed,
# and the ways of ending while shared: end_escape, end_close, end_destroyed,
# end_sigterm, end_sigint, end_server_dies.
. "$(dirname "$0")/../support/output_e2e.sh" "$@"

node_listed() { pw-cli ls Node 2>/dev/null | grep -q 'node.name = "Mozeria"'; }
title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
# Waits up to a second for the node to go.
node_gone_within_a_second() {
  for _ in $(seq 10); do node_listed || return 0; sleep 0.1; done
  return 1
}
start_sharing() {
  program_start "$work" "$mozeria"
  window_wait "start"
  sleep 0.5
  menu_choose 6
  await node_listed || { cat "$work/stderr" >&2; fail "no node"; }
  await title_is "Mozeria (sharing as camera)" || fail "title: $(xdotool getwindowname "$window")"
}
ends_with() {
  local want=$1
  program_finish
  [ "$status" -eq "$want" ] || { cat "$work/stderr" >&2; fail "status $status, not $want"; }
}
process_memory() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
process_fds() { ls "/proc/$pid/fd" | wc -l; }

case "$case_name" in
  frames)
    start_sharing
    "$check" bgrx "$source/favicons.jpg" 60 || fail "BGRx frames differ"
    "$check" i420 "$source/favicons.jpg" 60 || fail "I420 frames too far"
    xdotool key Escape
    ends_with 0
    ;;
  rate)
    start_sharing
    "$check" rate 5 30 || fail "rate"
    xdotool key Escape
    ends_with 0
    ;;
  off)
    start_sharing
    menu_choose 6
    node_gone_within_a_second || fail "the node stayed"
    await title_is "Mozeria" || fail "title: $(xdotool getwindowname "$window")"
    # And on again: the camera comes back.
    menu_choose 6
    await node_listed || fail "no node the second time"
    xdotool key Escape
    ends_with 0
    ;;
  v4l2)
    # A program that only knows V4L2 devices sees the node as one, named
    # after it, under pw-v4l2: /dev/video0 need not exist (there is none
    # here), the library answers for it.
    command -v pw-v4l2 >/dev/null || fail "pw-v4l2 is not installed"
    start_sharing
    timeout 30 pw-v4l2 "$build/tests/support/v4l2_consumer" /dev/video0 YUYV 30 >"$work/v4l2.log" 2>&1 \
      || { cat "$work/v4l2.log" >&2; fail "the V4L2 consumer failed"; }
    cat "$work/v4l2.log"
    grep -qxF "card: Mozeria mosaic" "$work/v4l2.log" || fail "no device named after the node"
    grep -qx "formats: .*YUYV.*" "$work/v4l2.log" || fail "YUYV is not offered"
    grep -qx "frames: 30 of 614400 bytes, [0-9]* distinct" "$work/v4l2.log" || fail "no whole frames"
    xdotool key Escape
    ends_with 0
    ;;
  reconnect)
    # Consumers coming and going for a minute leave the program's memory
    # and descriptors where they were after the first.
    start_sharing
    for round in $(seq 20); do
      "$check" count 30 || fail "round $round: the consumer got too few frames"
      [ "$round" -eq 1 ] && { memory=$(process_memory); fds=$(process_fds); }
      sleep 1
    done
    memory_after=$(process_memory) fds_after=$(process_fds)
    echo "resident memory $memory -> $memory_after kB, descriptors $fds -> $fds_after"
    [ "$fds_after" -le "$fds" ] || fail "descriptors grew from $fds to $fds_after"
    [ "$memory_after" -le $((memory + memory / 10 + 2048)) ] || fail "memory grew from $memory to $memory_after kB"
    xdotool key Escape
    ends_with 0
    ;;
  no_pipewire)
    # A runtime folder where no PipeWire runs.
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    program_start "$work" "$mozeria"
    window_wait "start"
    sleep 0.5
    menu_choose 6
    await grep -qxF "Mozeria: can't share the picture as a camera: PipeWire is not running" "$work/stderr" \
      || { cat "$work/stderr" >&2; fail "no line"; }
    sleep 0.3
    title_is "Mozeria" || fail "title: $(xdotool getwindowname "$window")"
    xdotool key Escape
    ends_with 0
    ;;
  pipewire_killed)
    start_sharing
    kill "$PIPEWIRE_PID"
    await grep -qxF "Mozeria: can't share the picture as a camera any more: PipeWire went away" "$work/stderr" \
      || { cat "$work/stderr" >&2; fail "no line"; }
    await title_is "Mozeria" || fail "title: $(xdotool getwindowname "$window")"
    xdotool key Escape
    ends_with 0
    ;;
  end_escape | end_close | end_destroyed | end_sigterm | end_sigint | end_server_dies)
    start_sharing
    want=0
    case "$case_name" in
      end_escape) xdotool key Escape ;;
      end_close) "$build/tests/app_x11/x11_close" "$window" ;;
      end_destroyed) "$build/tests/app_x11/x11_close" --destroy "$window" ;;
      # Through shut-down, then ended by the same signal, as a shell expects.
      end_sigterm) kill -TERM "$pid"; want=143 ;;
      end_sigint) kill -INT "$pid"; want=130 ;;
      end_server_dies) kill "$XVFB_PID"; want=1 ;;
    esac
    node_gone_within_a_second || fail "the node stayed after the end"
    ends_with "$want"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
