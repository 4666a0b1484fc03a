#!/usr/bin/env bash
# Runs a command with a private PipeWire session of its own: pipewire and
# wireplumber on a fresh XDG_RUNTIME_DIR (mode 0700), with a private session
# bus (with_session_bus.sh), started here and ended by their process ids
# afterwards, so that nothing is left running and the user's own session is
# never seen. No systemd is needed.
#   with_pipewire.sh -- command args...
# The command sees XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS, and
# PIPEWIRE_PID and WIREPLUMBER_PID (to end either in the middle of a test).
set -u
[ "${1:-}" = "--" ] && shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${WITH_PIPEWIRE_BUS:-}" ]; then
  export WITH_PIPEWIRE_BUS=1
  exec "$here/with_session_bus.sh" -- "$here/with_pipewire.sh" -- "$@"
fi
unset WITH_PIPEWIRE_BUS
for tool in pipewire wireplumber pw-cli; do
  command -v "$tool" >/dev/null || { echo "with_pipewire: $tool is not installed" >&2; exit 1; }
done

dir=$(mktemp -d /tmp/pipewire-session.XXXXXX)
chmod 700 "$dir"
export XDG_RUNTIME_DIR=$dir XDG_STATE_HOME=$dir/state
# Only our daemon: nothing names another one.
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_CORE
pipewire >"$dir/pipewire.log" 2>&1 &
PIPEWIRE_PID=$!
wireplumber_pid=""
stop() {
  [ -n "$wireplumber_pid" ] && kill "$wireplumber_pid" 2>/dev/null && wait "$wireplumber_pid" 2>/dev/null
  kill "$PIPEWIRE_PID" 2>/dev/null && wait "$PIPEWIRE_PID" 2>/dev/null
  rm -rf "$dir"
}
give_up() {
  echo "with_pipewire: $1" >&2
  cat "$dir"/*.log >&2 2>/dev/null
  stop
  exit 1
}
for _ in $(seq 200); do
  pw-cli info 0 >/dev/null 2>&1 && break
  kill -0 "$PIPEWIRE_PID" 2>/dev/null || give_up "pipewire did not start"
  sleep 0.05
done
pw-cli info 0 >/dev/null 2>&1 || give_up "pipewire does not answer"
wireplumber >"$dir/wireplumber.log" 2>&1 &
wireplumber_pid=$!
# Ready once the session manager has connected and set the graph's defaults.
for _ in $(seq 200); do
  pw-cli ls Metadata 2>/dev/null | grep -q 'metadata.name = "default"' && break
  kill -0 "$wireplumber_pid" 2>/dev/null || give_up "wireplumber did not start"
  sleep 0.05
done
pw-cli ls Metadata 2>/dev/null | grep -q 'metadata.name = "default"' || give_up "wireplumber is not ready"
export PIPEWIRE_PID WIREPLUMBER_PID=$wireplumber_pid
"$@"
status=$?
stop
exit $status
