#!/usr/bin/env bash
# The time from OK in the format dialog to the first picture: Mozeria is
# started with stand-in cameras under a private virtual X server, a mode is
# chosen with Return, and the window is watched until it shows that mode's
# mosaic exactly. Several modes, each a few times, so they compare with each
# other in the same run.
#   bench/camera/first_picture.sh [build dir] [runs]
# Needs the build's tests (standin_check, the stand-in plugin).
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
plugins=$build/tests/support/gst-plugins
[ -x "$build/tests/camera_e2e/standin_check" ] && [ -d "$plugins" ] ||
  { echo "first_picture: build the tests first ($build)" >&2; exit 1; }

if [ -z "${FIRST_PICTURE_INSIDE:-}" ]; then
  export FIRST_PICTURE_INSIDE=1
  exec "$here/tests/support/with_xvfb.sh" -depth 24 -- "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/favicons.jpg" "$work/"

# camera letters, keys from the preselected line, and the checker's mode
modes=(
  "A|Return|A YUY2 320 240 30"
  "A|Down Down Down Down Return|A YUY2 1280 720 30"
  "B|Return|B NV12 320 240 30"
  "B|End Up Return|B MJPG 1280 720 30"
)
for entry in "${modes[@]}"; do
  IFS='|' read -r cameras keys mode <<<"$entry"
  times=()
  for _ in $(seq "$runs"); do
    export GST_PLUGIN_PATH=$plugins GST_REGISTRY=$plugins/../standin-registry.bin
    export MOZERIA_STANDIN_CAMERAS=$cameras
    (cd "$work" && exec "$build/mozeria" 2>/dev/null) &
    pid=$!
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' | head -n 1)
    # The checker prepares its reference first, then watches for the window.
    "$build/tests/camera_e2e/standin_check" --since "$work/ok" "$work/favicons.jpg" auto 20 \
      $mode >"$work/out" 2>&1 &
    checker=$!
    sleep 1.5
    xdotool windowfocus --sync "$dialog"
    date +%s%N >"$work/ok"
    xdotool key --delay 0 $keys
    wait "$checker"
    ms=$(sed -n 's/.*, \([0-9]*\) ms after the moment given/\1/p' "$work/out")
    times+=("${ms:-failed}")
    xdotool key Escape
    wait "$pid"
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  printf '%-22s median %5s ms   (%s)\n' "$mode" "$median" "$sorted"
done
