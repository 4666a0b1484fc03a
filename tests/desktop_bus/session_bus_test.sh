#!/usr/bin/env bash
# The session bus never holds Mozeria up, its idle inhibition follows the
# screen saver service, and a request to end from outside gives it back:
# the real program under a private Xvfb and session bus (with_xvfb.sh,
# with_session_bus.sh), with our stand-ins for the services (idle_standin)
# and for a bus that hangs (silent_bus).
#   session_bus_test.sh <case> <build dir> <source dir>
# Cases:
#   dead_bus          the bus takes the connection and never answers: the
#                     window comes, Escape ends with 0
#   dead_bus_dialog   the same with a camera (run under with_standin_cameras.sh):
#                     the format dialog (GTK) comes first
#   late              the service appears after the window: it is asked then,
#                     and released at the end
#   restart           the service is replaced mid-run: the new one is asked,
#                     and released with its own cookie
#   inhibit_silent    Inhibit is never answered: the first picture does not wait
#   uninhibit_silent  UnInhibit is never answered: the end does not wait
#   signal_TERM, signal_INT, signal_HUP
#                     the signal ends the program as closing the window does:
#                     released, then ended by that signal
set -u
case_name=$1 build=$2 source=$3
work=$(mktemp -d)
helpers=()
cleanup() {
  for p in "${helpers[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
. "$source/tests/support/program_run.sh"
cp "$source/favicons.jpg" "$work/"
limit_ms=500  # the program's limit on any wait for the bus
reason='"Showing the live camera mosaic"'

# The program resets the signals a shell's background job ignores, as a
# program started from a terminal or a session has them.
mozeria=(env --default-signal "$build/mozeria")

# wait_line <file> <line>: up to 10 s for the exact line.
wait_line() {
  for _ in $(seq 100); do
    grep -qxF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no \"$2\" in $1: $(cat "$1" 2>/dev/null)"
}

# standin <log> [options...]: starts the screen saver's stand-in; sets standin.
standin() {
  local log=$1
  shift
  : >"$log"
  "$build/tests/desktop_bus/idle_standin" "$@" "$log" screensaver &
  standin=$!
  helpers+=("$standin")
  wait_line "$log" ready
}

# The log without its first line ("ready").
calls() { sed 1d "$1"; }

expect_calls() {  # <log> <expected lines...>
  local log=$1 got expected
  shift
  expected=$(printf '%s\n' "$@")
  for _ in $(seq 50); do
    got=$(calls "$log")
    [ "$got" = "$expected" ] && return 0
    sleep 0.1
  done
  fail "the service saw:
$got
expected:
$expected"
}

inhibit() { echo "ScreenSaver.Inhibit \"Mozeria\" $reason -> $1"; }

escape_ends() {
  xdotool key Escape
  program_finish
  [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "status $status"; }
}

quiet() {
  extra=$(grep -v -e '^No camera was found' "$work/stderr")
  [ -z "$extra" ] || fail "unexpected messages: $extra"
}

case "$case_name" in
  dead_bus | dead_bus_dialog)
    "$build/tests/desktop_bus/silent_bus" "$work/bus" >"$work/address" &
    helpers+=($!)
    for _ in $(seq 50); do [ -s "$work/address" ] && break; sleep 0.1; done
    export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/address")
    [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fail "the silent bus did not start"
    if [ "$case_name" = dead_bus ]; then
      program_start "$work" "${mozeria[@]}"
    else
      dialog_start "$work" "${mozeria[@]}"
      xdotool windowfocus --sync "$dialog" key Return
      window_wait "after the dialog"
    fi
    escape_ends
    quiet
    ;;
  late)
    program_start "$work" "${mozeria[@]}"
    sleep 0.5
    standin "$work/calls"
    wait_line "$work/calls" "held 1"
    escape_ends
    expect_calls "$work/calls" "$(inhibit 1)" "held 1" "ScreenSaver.UnInhibit 1" "held 0"
    ;;
  restart)
    standin "$work/first"
    first=$standin
    program_start "$work" "${mozeria[@]}"
    wait_line "$work/first" "held 1"
    kill "$first"
    wait "$first"
    standin "$work/second" --cookies-from 100
    wait_line "$work/second" "held 1"
    escape_ends
    expect_calls "$work/second" "$(inhibit 100)" "held 1" "ScreenSaver.UnInhibit 100" "held 0"
    ;;
  inhibit_silent)
    standin "$work/calls" --silent Inhibit
    "$build/tests/desktop_bus/first_picture" 20 >"$work/first_picture" &
    watcher=$!
    program_start "$work" "${mozeria[@]}"
    wait "$watcher" || fail "no first picture: $(cat "$work/first_picture")"
    ms=$(sed -n 's/^first picture \([0-9]*\) ms.*/\1/p' "$work/first_picture")
    escape_ends
    [ -n "$ms" ] && [ "$ms" -lt "$limit_ms" ] || fail "$(cat "$work/first_picture") (limit $limit_ms ms)"
    cat "$work/first_picture"
    wait_line "$work/calls" "held 0"
    grep -q UnInhibit "$work/calls" && fail "released a request it was never given: $(cat "$work/calls")"
    ;;
  uninhibit_silent)
    standin "$work/calls" --silent UnInhibit
    program_start "$work" "${mozeria[@]}"
    wait_line "$work/calls" "held 1"
    escape_ends
    for _ in $(seq 100); do grep -q '^caller left' "$work/calls" && break; sleep 0.1; done
    ms=$(sed -n 's/^caller left \([0-9]*\) ms after the unanswered UnInhibit$/\1/p' "$work/calls")
    [ -n "$ms" ] && [ "$ms" -lt "$limit_ms" ] ||
      fail "the end waited on the release: $(cat "$work/calls") (limit $limit_ms ms)"
    echo "ended $ms ms after the unanswered release"
    ;;
  signal_*)
    signal=${case_name#signal_}
    standin "$work/calls"
    program_start "$work" "${mozeria[@]}"
    wait_line "$work/calls" "held 1"
    kill -s "$signal" "$pid"
    program_finish
    expected_status=$((128 + $(kill -l "$signal")))
    [ "$status" -eq "$expected_status" ] || { cat "$work/stderr" >&2; fail "status $status, not $expected_status"; }
    expect_calls "$work/calls" "$(inhibit 1)" "held 1" "ScreenSaver.UnInhibit 1" "held 0"
    quiet
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
