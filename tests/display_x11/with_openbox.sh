#!/usr/bin/env bash
# Runs a command with the openbox window manager on the current X display,
# started here and ended by its process id afterwards.
#   with_openbox.sh command args...
set -u
command -v openbox >/dev/null || { echo "with_openbox: openbox is not installed" >&2; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Ready once it has claimed the screen (EWMH's check window on the root).
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
