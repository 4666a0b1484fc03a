#!/usr/bin/env bash
# Runs a command with the openbox window manager on the current X display,
# started here and ended by its process id afterwards.
#   with_openbox.sh command args...
set -u
command -v openbox >/dev/null || { echo "with_openbox: openbox is not installed" >&2; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Ready once it has claimed the screen (EWMH's check window on the root)
# and loaded its theme (_OB_THEME on the root): between the two it does not
# answer yet, and on a busy machine with fresh caches that lasts.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
    xprop -root _OB_THEME 2>/dev/null | grep -q '= "' && break
  sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
