#!/usr/bin/env bash
# Mozeria's idle inhibition on a private session bus (run through
# tests/support/with_xvfb.sh and with_session_bus.sh), with our stand-in
# services recording what reaches them.
#   idle_inhibit_test.sh <services> <ending> <build dir> <source dir>
# services: screensaver, portal, both, none (a bus without either), no_bus
# ending:   escape, close (the window manager's close), no_sheet (status 1
#           after the window opened)
set -u
services=$1 ending=$2 build=$3 source=$4
work=$(mktemp -d)
standin_pid=""
cleanup() {
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
. "$source/tests/support/program_run.sh"

log=$work/calls.log
: >"$log"
reason='"Showing the live camera mosaic"'
case "$services" in
  screensaver|both)
    inhibit="ScreenSaver.Inhibit \"Mozeria\" $reason -> 1"
    release="ScreenSaver.UnInhibit 1"
    dropped="client left: dropped cookie 1" ;;
  portal)
    request=/org/freedesktop/portal/desktop/request/CLIENT/t1
    inhibit="Portal.Inhibit \"\" 8 $reason -> $request"
    release="Request.Close $request"
    dropped="client left: dropped $request" ;;
  none|no_bus) ;;
  *) fail "unknown services $services" ;;
esac

if [ "$services" = no_bus ]; then
  # No bus in the environment, none at the usual place, and a dbus-launch
  # that tells on anyone starting a bus of their own.
  unset DBUS_SESSION_BUS_ADDRESS
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/bin"
  printf '#!/bin/sh\necho started >>"%s"\nexit 1\n' "$work/dbus-launch-ran" >"$work/bin/dbus-launch"
  chmod +x "$work/bin/dbus-launch"
  export PATH=$work/bin:$PATH
else
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no private session bus"
  case "$services" in
    both) names="screensaver portal" ;;
    none) names="" ;;
    *) names=$services ;;
  esac
  "$build/tests/desktop_bus/idle_standin" "$log" $names &
  standin_pid=$!
  for _ in $(seq 100); do grep -qx ready "$log" && break; sleep 0.1; done
  grep -qx ready "$log" || fail "the stand-in services did not start"
fi

expected_status=0
case "$ending" in
  escape|close)
    cp "$source/favicons.jpg" "$work/"
    program_start "$work" "$build/mozeria"
    sleep 0.5
    if [ "$ending" = escape ]; then xdotool key Escape; else "$build/tests/app_x11/x11_close" "$window"; fi
    program_finish ;;
  no_sheet)
    # The window opens, then the sheet ends the program at once: a folder of
    # its name in the way, which no sheet elsewhere can stand in for.
    expected_status=1
    mkdir "$work/favicons.jpg"
    (cd "$work" && exec "$build/mozeria" 2>"$work/stderr")
    status=$? ;;
  *) fail "unknown ending $ending" ;;
esac
[ "$status" -eq "$expected_status" ] || { cat "$work/stderr" >&2; fail "status $status"; }

# What the services saw, once the bus has told them of the client leaving.
normalised() { grep -vx ready "$log" | sed 's|/request/[0-9_]*/|/request/CLIENT/|'; }
if [ -n "${inhibit:-}" ]; then
  last=""
  for _ in $(seq 50); do
    last=$(tail -n 1 "$log")
    [ "$last" = "held 0" ] && break
    sleep 0.1
  done
  if [ "$ending" = no_sheet ]; then after=$dropped; else after=$release; fi
  expected=$(printf '%s\nheld 1\n%s\nheld 0' "$inhibit" "$after")
  got=$(normalised)
  # Ending at once, the program may be gone before its request went out: then
  # nothing was asked, and nothing is held either.
  [ "$ending" = no_sheet ] && [ -z "$got" ] && expected=""
  [ "$got" = "$expected" ] || fail "the services saw:
$got
expected:
$expected"
else
  got=$(normalised)
  [ -z "$got" ] || fail "calls with no service to take them: $got"
  [ ! -e "$work/dbus-launch-ran" ] || fail "a session bus was started"
fi

# Nothing said about the bus, whatever it had.
case "$ending" in
  no_sheet) allowed="can't open \"favicons.jpg\" for reading" ;;
  *) allowed="" ;;
esac
extra=$(grep -v -e '^No camera was found' ${allowed:+-e "$allowed"} "$work/stderr")
[ -z "$extra" ] || fail "unexpected messages: $extra"
echo "ok: $services $ending"
