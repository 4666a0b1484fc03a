#!/usr/bin/env bash
# Runs a command with the openbox window manager on the current X display,
# started here and ended by its process id afterwards.
#   with_openbox.sh command args...
set -u
command -v openbox >/dev/null || { echo "with_openbox: openbox is not installed" >&2; exit 1; }
# Ready once openbox runs its startup command: it claims the screen (EWMH's
# check window on the root) a while before that, and requests that come in
# between, such as a frame-extents request, go unanswered.
ready=$(mktemp -u /tmp/openbox-ready.XXXXXX)
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 600); do
  [ -e "$ready" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.05
done
if [ ! -e "$ready" ]; then
  echo "with_openbox: openbox did not start" >&2
  kill "$wm" 2>/dev/null
  exit 1
fi
rm -f "$ready"
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
