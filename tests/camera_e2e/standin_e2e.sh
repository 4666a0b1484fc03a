#!/usr/bin/env bash
# End-to-end runs of the real mozeria binary with stand-in cameras, under the
# caller's X server (with_xvfb.sh) and cameras (with_standin_cameras.sh),
# from the format dialog to the mosaic in the window.
#   standin_e2e.sh <case> <build dir> <source dir>
# Cases (the cameras they need):
#   keyboard_a, keyboard_b (DAB)  each mode, chosen with the arrow keys and Return
#   mouse (DAB)                   a few modes, chosen with a click on the line, then OK
#   cancel, close (DAB)           the dialog's Cancel, or closing it: black picture
#   busy (DAB)                    the busy camera: its message, black picture
#   ends (F)                      the camera's stream ends: its message, the last picture stays
#   back (E)                      the camera is unplugged and comes back: capture resumes
#   unusable (C)                  no usable mode: no dialog, the test pattern
# and with stand-in PipeWire cameras, which the cases make themselves, under
# the caller's PipeWire session (with_pipewire.sh):
#   pw_keyboard (node P)          each mode, chosen with the arrow keys and Return
#   pw_same (A, node R)           camera A listed once, through its node R, under A's name
#   pw_back (node Q)              the node goes and is made again: capture resumes
#   pw_gone (node Q)              PipeWire itself stops: the last picture stays
#   pw_busy (node P)              another program holds the camera in another mode
# Every run ends with Escape and status 0; the program's own lines on
# standard error are compared exactly.
set -u
case_name=$1 build=$2 source=$3
. "$source/tests/support/await.sh"
mozeria=$build/mozeria
check=$build/tests/camera_e2e/standin_check
nodes=$build/tests/support/standin_pipewire_camera
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/favicons.jpg" "$work/"
failures=0

fail() { echo "FAIL $title: $*" >&2; failures=$((failures + 1)); }

# The dialog's lines with cameras D, A and B, as the checker names each mode
# (camera, format, width, height, rate); line 1 is preselected.
lines=(
  "D YUY2 640 480 30"
  "A YUY2 320 240 30" "A YUY2 320 240 15" "A YUY2 640 480 30" "A YUY2 640 480 15"
  "A YUY2 1280 720 30" "A YUY2 1280 720 15"
  "B NV12 320 240 30" "B BGRx 640 480 30" "B NV12 640 480 30" "B MJPG 640 480 30"
  "B NV12 800 600 30" "B NV12 1280 720 30" "B MJPG 1280 720 30"
  "pattern"
)
preselected=1
case "$case_name" in
  pw_keyboard | pw_busy)
    # Camera P's modes; the first is preselected.
    lines=(
      "P YUY2 320 240 30" "P YUY2 320 240 15" "P NV12 640 480 30" "P YUY2 640 480 30"
      "P MJPG 640 480 30" "P NV12 1280 720 30" "P MJPG 1280 720 30" "P MJPG 1280 720 15"
      "P NV12 1280 720 10" "pattern"
    )
    preselected=0
    ;;
  pw_same)
    # Camera A through its node R, with R's modes: A's own are not listed.
    lines=("R YUY2 320 240 30" "R YUY2 320 240 15" "R YUY2 640 480 30" "R YUY2 640 480 15" "pattern")
    preselected=0
    ;;
esac

# node <letter> [<times back>]: a stand-in PipeWire camera, there with its
# modes once this returns; its process is node_pid.
node() {
  local ready=$work/node-$1
  "$nodes" "$@" >"$ready" 2>/dev/null &
  node_pid=$!
  for _ in $(seq 300); do
    grep -qx ready "$ready" 2>/dev/null && return 0
    kill -0 "$node_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no node $1"
  return 1
}
node_end() {
  kill "$node_pid"
  wait "$node_pid" 2>/dev/null
}

# await_said <line>: waits up to 30 s for the program to say it (far longer
# than it takes, for a machine with every core busy and a dozen private
# PipeWire sessions beside this one).
await_said() {
  for _ in $(seq 300); do
    grep -qxF "$1" "$work/stderr" && return 0
    sleep 0.1
  done
  fail "never said '$1'"
  return 1
}

# The visible windows of mozeria's other than its dialog. (Found by process:
# once GTK has set the locale, the window's WM_NAME has a type xdotool cannot
# read.)
program_windows() { xdotool search --onlyvisible --pid "$pid" | grep -vx "$dialog"; }

# start <actions...>: starts mozeria, answers its dialog with the actions
# ("key ...", "click x y" on the dialog, "close"), waits for its window; sets
# pid and window. Without actions there must be no dialog.
start() {
  (cd "$work" && exec "$mozeria" 2>"$work/stderr") &
  pid=$!
  dialog=""
  if [ $# -gt 0 ]; then
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] || { fail "no dialog"; return 1; }
    xdotool windowfocus --sync "$dialog"
    local action
    for action in "$@"; do
      set -- $action
      case $1 in
        key) shift; xdotool key --delay 60 "$@" ;;
        click) xdotool mousemove --window "$dialog" --sync "$2" "$3" click 1 ;;
        close) "$build/tests/app_x11/x11_close" "$dialog" ;;
      esac
      sleep 0.2
    done
  fi
  await_window "$pid" program_windows || { fail "no window"; return 1; }
}

# finish <expected lines>: Escape (sent to no window in particular, as a
# user's key press), then status 0 and exactly these lines of the program's.
finish() {
  xdotool key Escape
  if ! await_end "$pid"; then
    wait "$pid" 2>/dev/null
    fail "mozeria did not end on Escape"; return
  fi
  [ "$status" -eq 0 ] || fail "status $status"
  local said
  said=$(grep -E '^(Mozeria:|No camera)' "$work/stderr")
  [ "$said" = "$1" ] || fail "said '$said', expected '$1'"
}

# shows <what...>: the window shows the mosaic of this mode's frames (the
# checker's arguments after the window), within 20 s.
shows() {
  if [ "$1" = pattern ]; then
    sleep 1.5
    # The checker runs the pattern through the camera module, which must
    # find no camera: none of the plugin's, and no PipeWire to ask.
    import -window "$window" -depth 8 "ppm:$work/window.ppm" &&
      MOZERIA_STANDIN_CAMERAS="" PIPEWIRE_RUNTIME_DIR="$work" \
        "$build/tests/app_x11/mosaic_check" "$work/window.ppm" "$work/favicons.jpg" ||
      fail "not the test pattern's mosaic"
    return
  fi
  "$check" "$work/favicons.jpg" "$window" 20 "$@" || fail "not the mosaic of $*"
}

# The keys that move from the preselected line to line $1, then Return.
keys_to() {
  local n=$(($1 - preselected)) keys="key"
  while [ $n -gt 0 ]; do keys="$keys Down"; n=$((n - 1)); done
  while [ $n -lt 0 ]; do keys="$keys Up"; n=$((n + 1)); done
  echo "$keys Return"
}

# The dialog's lines are 23 pixels apart from y 43; OK at the bottom right.
line_at() { echo "click 100 $((43 + 23 * $1))"; }
ok="click 408 294"
cancel="click 318 294"

choose_by_keys() {
  local line
  for line in "$@"; do
    title="line $line by keys (${lines[$line]})"
    start "$(keys_to "$line")" && shows ${lines[$line]}
    finish ""
  done
}

case "$case_name" in
  keyboard_a) choose_by_keys 1 2 3 4 5 6 ;;
  keyboard_b) choose_by_keys 7 8 9 10 11 12 13 14 ;;
  mouse)
    for line in 2 4 8; do
      title="line $line by mouse (${lines[$line]})"
      start "$(line_at "$line")" "$ok" && shows ${lines[$line]}
      finish ""
    done
    ;;
  cancel)
    title="Cancel"
    start "$cancel" && shows black
    finish "Mozeria: no camera was chosen; showing a black picture"
    ;;
  close)
    title="closing the dialog"
    start close && shows black
    finish "Mozeria: no camera was chosen; showing a black picture"
    ;;
  busy)
    title="busy camera"
    start "$(keys_to 0)" && shows black
    finish 'Mozeria: the camera "Stand-in Camera D" could not be started: Device is busy'
    ;;
  ends)
    title="camera that ends"
    start "key Return" && shows F YUY2 320 240 30
    sleep 1.5  # it ends a second after it started
    shows F YUY2 320 240 30
    finish 'Mozeria: the camera "Stand-in Camera F" stopped: end of stream'
    ;;
  back)
    title="camera unplugged and back"
    start "key Return" && shows E YUY2 320 240 30 && shows E YUY2 320 240 30 1
    finish 'Mozeria: the camera "Stand-in Camera E" stopped: Could not read from resource.
Mozeria: the camera "Stand-in Camera E" is back'
    ;;
  unusable)
    title="no usable camera"
    start && shows pattern
    finish "No camera offers 320 x 240 pixels or more; a test pattern is shown instead."
    ;;
  pw_keyboard)
    node P && choose_by_keys 0 1 2 3 4 5 6 7 8
    ;;
  pw_same)
    node R && choose_by_keys 0 1 2 3 4
    # Named as camera A when it stops; A's own device, still listed, is not
    # its return.
    title="camera A through its node, the node gone"
    start "$(keys_to 2)" && shows ${lines[2]}
    node_end
    stopped='Mozeria: the camera "Stand-in Camera A" stopped: the PipeWire stream was disconnected'
    await_said "$stopped" && sleep 1 && shows ${lines[2]}
    finish "$stopped"
    ;;
  pw_back)
    title="node gone and back"
    node Q && start "key Return" && shows Q YUY2 320 240 30
    node_end
    stopped='Mozeria: the camera "Stand-in Camera Q" stopped: the PipeWire stream was disconnected'
    await_said "$stopped" && shows Q YUY2 320 240 30
    node Q 1 && shows Q YUY2 320 240 30 1
    finish "$stopped
Mozeria: the camera \"Stand-in Camera Q\" is back"
    node_end
    ;;
  pw_gone)
    title="PipeWire stops"
    node Q && start "key Return" && shows Q YUY2 320 240 30
    kill "$PIPEWIRE_PID"
    stopped='Mozeria: the camera "Stand-in Camera Q" stopped: the PipeWire stream was disconnected'
    await_said "$stopped" && sleep 1 && shows Q YUY2 320 240 30
    finish "$stopped"
    ;;
  pw_busy)
    title="camera held in another mode"
    node P
    gst-launch-1.0 -v pipewiresrc target-object=mozeria-standin-camera-P ! \
      video/x-raw,format=NV12,width=1280,height=720 ! fakesink silent=false >"$work/other" 2>&1 &
    other=$!
    for _ in $(seq 100); do grep -q 'last-message = chain' "$work/other" && break; sleep 0.1; done
    grep -q 'last-message = chain' "$work/other" || fail "the other program does not stream"
    start "key Return" && shows black
    finish 'Mozeria: the camera "Stand-in Camera P" could not be started: Internal data stream error.'
    kill "$other"
    wait "$other" 2>/dev/null
    ;;
  *) title=$case_name; fail "unknown case" ;;
esac
[ $failures -eq 0 ] && echo "ok: $case_name"
[ $failures -eq 0 ]
