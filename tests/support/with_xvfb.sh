#!/usr/bin/env bash
# Runs a command under a private virtual X server and ends the server by its
# process id afterwards. The server picks a free display number itself.
#   with_xvfb.sh [-depth N] [-size WxH] -- command args...
# The command sees DISPLAY; it may also use XVFB_PID.
set -u
depth=24
size=1280x1024
while [ $# -gt 0 ]; do
  case "$1" in
    -depth) depth=$2; shift 2 ;;
    -size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
command -v Xvfb >/dev/null || { echo "with_xvfb: Xvfb is not installed" >&2; exit 1; }

fifo=$(mktemp -u /tmp/xvfb-fd.XXXXXX)
mkfifo "$fifo"
# -noreset: the server must outlive its clients coming and going.
Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -noreset -nolisten tcp 3>"$fifo" 2>/dev/null &
XVFB_PID=$!
read -r -t 20 number <"$fifo" || number=""
rm -f "$fifo"
if [ -z "$number" ]; then
  kill "$XVFB_PID" 2>/dev/null
  echo "with_xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$number" XVFB_PID
# Whatever started the tests, the programs they run were not started from a
# desktop's menu (which would show their errors in a dialog and wait).
unset GIO_LAUNCHED_DESKTOP_FILE GIO_LAUNCHED_DESKTOP_FILE_PID DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN
"$@"
status=$?
kill "$XVFB_PID" 2>/dev/null
wait "$XVFB_PID" 2>/dev/null
exit $status
