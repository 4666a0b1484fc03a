#!/usr/bin/env bash
# Runs a command with a private session bus of its own, which knows no
# services (none can be started on demand), and ends the bus by its process
# id afterwards.
#   with_session_bus.sh -- command args...
# The command sees DBUS_SESSION_BUS_ADDRESS.
set -u
[ "${1:-}" = "--" ] && shift
command -v dbus-daemon >/dev/null || { echo "with_session_bus: dbus-daemon is not installed" >&2; exit 1; }

dir=$(mktemp -d /tmp/session-bus.XXXXXX)
cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
mkfifo "$dir/address"
dbus-daemon --config-file="$dir/bus.conf" --nofork --print-address=3 3>"$dir/address" 2>/dev/null &
bus_pid=$!
read -r -t 20 address <"$dir/address" || address=""
if [ -z "$address" ]; then
  kill "$bus_pid" 2>/dev/null
  rm -rf "$dir"
  echo "with_session_bus: dbus-daemon did not start" >&2
  exit 1
fi
export DBUS_SESSION_BUS_ADDRESS=$address
"$@"
status=$?
kill "$bus_pid" 2>/dev/null
wait "$bus_pid" 2>/dev/null
rm -rf "$dir"
exit $status
