#!/usr/bin/env bash
# Runs a command in a private Wayland session: weston with Xwayland, ended by
# its process id afterwards.
#   with_weston.sh [-backend headless|x11] -- command args...
# headless (the default) needs no X server and has no input devices at all.
# x11 runs weston as a window on the caller's X server (DISPLAY, e.g. from
# with_xvfb.sh); input sent to that server (xdotool) reaches weston's seat,
# as a user's keyboard and mouse would.
# The command sees WAYLAND_DISPLAY, DISPLAY (the Xwayland server, started by
# weston when its first X client connects) and XDG_RUNTIME_DIR; with the x11
# backend HOST_DISPLAY names the X server that weston's window is on.
set -u
backend=headless
while [ $# -gt 0 ]; do
  case "$1" in
    -backend) backend=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
command -v weston >/dev/null || { echo "with_weston: weston is not installed" >&2; exit 1; }
command -v Xwayland >/dev/null || { echo "with_weston: Xwayland is not installed" >&2; exit 1; }
case "$backend" in
  headless) args=(--backend=headless-backend.so) ;;
  x11)
    [ -n "${DISPLAY:-}" ] || { echo "with_weston: the x11 backend needs DISPLAY" >&2; exit 1; }
    export HOST_DISPLAY=$DISPLAY
    args=(--backend=x11-backend.so --use-pixman) ;;
  *) echo "with_weston: unknown backend $backend" >&2; exit 1 ;;
esac

runtime=$(mktemp -d /tmp/weston-runtime.XXXXXX)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
socket=wayland-test
weston "${args[@]}" --xwayland --socket="$socket" --no-config --idle-time=0 \
  --width=1280 --height=1024 --log="$runtime/weston.log" >"$runtime/weston.out" 2>&1 &
weston_pid=$!
# weston reserves the X display at once and names it in its log.
number=""
for _ in $(seq 200); do
  number=$(sed -n 's/.*xserver listening on display :\([0-9]*\).*/\1/p' "$runtime/weston.log" 2>/dev/null | head -n 1)
  [ -n "$number" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$number" ]; then
  kill "$weston_pid" 2>/dev/null
  cat "$runtime/weston.log" "$runtime/weston.out" >&2 2>/dev/null
  rm -rf "$runtime"
  echo "with_weston: weston did not start with Xwayland" >&2
  exit 1
fi
export WAYLAND_DISPLAY=$socket DISPLAY=":$number" WESTON_PID=$weston_pid
"$@"
status=$?
kill "$weston_pid" 2>/dev/null
wait "$weston_pid" 2>/dev/null
rm -rf "$runtime"
exit $status
