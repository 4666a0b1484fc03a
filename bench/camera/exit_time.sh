#!/usr/bin/env bash
# The time from Escape to the end of the process while a camera delivers:
# a V4L2-like stand-in camera, a stand-in PipeWire camera, and a PipeWire
# camera whose node goes away just before Escape (its process ended 0 ms
# and 100 ms before it). Mozeria is started under a private virtual X server
# and PipeWire session, the dialog's preselected mode (YUY2 320 x 240 at 30)
# is taken with Return, and Escape is pressed once the window shows that
# mode's mosaic. Each kind a few times, in turns, so they compare with each
# other in the same run.
#   bench/camera/exit_time.sh [build dir] [runs]
# Needs the build's tests (standin_check, the stand-in plugin and PipeWire
# cameras).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-7}
plugins=$build/tests/support/gst-plugins
nodes=$build/tests/support/standin_pipewire_camera
check=$build/tests/camera_e2e/standin_check
[ -x "$check" ] && [ -x "$nodes" ] && [ -d "$plugins" ] ||
  { echo "exit_time: build the tests first ($build)" >&2; exit 1; }

if [ -z "${EXIT_TIME_INSIDE:-}" ]; then
  export EXIT_TIME_INSIDE=1
  exec "$here/tests/support/with_xvfb.sh" -depth 24 -- "$here/tests/support/with_pipewire.sh" -- \
    "$here/tests/support/with_standin_cameras.sh" "$plugins" "" -- "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/favicons.jpg" "$work/"

# node <letter>: a stand-in PipeWire camera, there once this returns.
node() {
  "$nodes" "$1" >"$work/node" 2>/dev/null &
  node_pid=$!
  for _ in $(seq 100); do grep -qx ready "$work/node" 2>/dev/null && return; sleep 0.05; done
}

# run <kind>: one start, its Escape's time in milliseconds on standard output.
run() {
  local kind=$1 letter=A gone="" pid dialog t0 t1
  case $kind in
    v4l2) export MOZERIA_STANDIN_CAMERAS=A ;;
    pipewire) export MOZERIA_STANDIN_CAMERAS=""; letter=P; node P ;;
    going0 | going100) export MOZERIA_STANDIN_CAMERAS=""; letter=Q; node Q; gone=${kind#going} ;;
  esac
  (cd "$work" && exec "$build/mozeria" 2>/dev/null) &
  pid=$!
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' | head -n 1)
  xdotool windowfocus --sync "$dialog"
  xdotool key Return
  "$check" "$work/favicons.jpg" auto 20 "$letter" YUY2 320 240 30 >/dev/null 2>&1 ||
    echo "exit_time: $kind: the picture never came" >&2
  if [ -n "$gone" ]; then
    kill "$node_pid"
    [ "$gone" -gt 0 ] && sleep "0.$gone"
  fi
  t0=$(date +%s%N)
  xdotool key Escape
  wait "$pid"
  t1=$(date +%s%N)
  [ -n "${node_pid:-}" ] && { kill "$node_pid" 2>/dev/null; wait "$node_pid" 2>/dev/null; node_pid=""; }
  echo $(((t1 - t0) / 1000000))
}

kinds=(v4l2 pipewire going0 going100)
declare -A times
for _ in $(seq "$runs"); do
  for kind in "${kinds[@]}"; do times[$kind]+="$(run "$kind") "; done
done
for kind in "${kinds[@]}"; do
  sorted=$(printf '%s\n' ${times[$kind]} | sort -n | tr '\n' ' ')
  median=$(printf '%s\n' ${times[$kind]} | sort -n | sed -n "$(((runs + 1) / 2))p")
  printf '%-9s Escape to the end: median %4s ms   (%s)\n' "$kind" "$median" "$sorted"
done
