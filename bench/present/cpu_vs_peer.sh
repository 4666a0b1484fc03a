#!/usr/bin/env bash
# Whole-program CPU of Mozeria on the test pattern, beside a plain GStreamer
# pipeline that shows the same pattern mirrored and scaled (the peer), in one
# run. Each case runs under a private Xvfb of its own for a while; for each
# it prints the CPU of the program and of its X server (from /proc/PID/stat),
# and for Mozeria the presents and distinct pictures per second and the
# latency from a camera frame's arrival to its present (median and 99th
# percentile), read from the program's MOZERIA_PRESENT_STATS output. The
# window sizes are followed by full screen (F11) on a 1920 x 1080 screen,
# beside the peer in a window of the picture's part of it, 1440 x 1080.
#   bench/present/cpu_vs_peer.sh [build dir] [seconds per case]
# Defaults: build, 20. Run it by hand on a quiet machine; CI does not.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
mode=all
if [ "${1:-}" = --inner ]; then  # one case, called back under its own server
  mode=inner
  shift
fi
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-20}
warmup=3
screen=2560x1920
with_xvfb=$here/tests/support/with_xvfb.sh
for tool in Xvfb xdotool gst-launch-1.0; do
  command -v "$tool" >/dev/null || { echo "cpu_vs_peer: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/mozeria" ] || { echo "cpu_vs_peer: no $build/mozeria (build first)" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, in clock ticks
now() { date +%s.%N; }

# One case, run inside its own server: prints
#   <program %> <X server %> <presents/s> <distinct/s> <median ms> <p99 ms>
inner() {
  local what=$1 size=$2 width=${2%x*} height=${2#*x} work pid
  [ "$size" = full ] && width=1440 height=1080  # the picture's part of the screen
  work=$(mktemp -d)
  if [ "$what" = mozeria ]; then
    (cd "$here" && MOZERIA_PRESENT_STATS=$work/stats exec "$build/mozeria" 2>/dev/null) &
    pid=$!
    local window=""
    for _ in $(seq 100); do
      window=$(xdotool search --name '^Mozeria$' 2>/dev/null | head -n 1)
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { kill "$pid"; echo "cpu_vs_peer: no Mozeria window" >&2; exit 1; }
    if [ "$size" = full ]; then
      sleep 0.5
      xdotool windowfocus --sync "$window" key F11
    else
      xdotool windowsize "$window" "$width" "$height" windowmove "$window" 0 0
    fi
  else
    gst-launch-1.0 -q videotestsrc pattern=smpte is-live=true \
      ! video/x-raw,width=320,height=240,framerate=30/1 ! videoflip method=horizontal-flip \
      ! videoscale method=nearest-neighbour ! "video/x-raw,width=$width,height=$height" \
      ! videoconvert ! ximagesink >/dev/null 2>&1 &
    pid=$!
  fi
  sleep "$warmup"
  local p0 x0 t0 p1 x1 t1
  p0=$(ticks "$pid") x0=$(ticks "$XVFB_PID") t0=$(now)
  sleep "$seconds"
  p1=$(ticks "$pid") x1=$(ticks "$XVFB_PID") t1=$(now)
  if [ "$what" = mozeria ]; then
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  local hz
  hz=$(getconf CLK_TCK)
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
      'BEGIN { d = t1 - t0; printf "%.2f %.2f ", 100 * p / hz / d, 100 * x / hz / d }'
  if [ "$what" = mozeria ] && [ -s "$work/stats" ]; then
    # The seconds that ended inside the measured span.
    awk -v t0="$t0" -v t1="$t1" '
      { at = substr($1, 4) + 0 }
      at > t0 + 1 && at <= t1 {
        n++; presents += substr($2, 10); distinct += substr($4, 10)
        split(substr($5, 12), l, ","); for (i in l) if (l[i] != "") print l[i] > "/dev/stderr"
      }
      END { if (n) printf "%.1f %.1f ", presents / n, distinct / n; else printf "- - " }' \
      "$work/stats" 2>"$work/latencies"
    sort -n "$work/latencies" | awk '{ v[NR] = $1 }
      END {
        if (!NR) { print "- -"; exit }
        m = v[int((NR + 1) / 2)]; q = v[int(NR * 0.99 + 0.999)]
        printf "%.2f %.2f\n", m / 1000, q / 1000 }'
  else
    echo "- - - -"
  fi
  [ -n "${KEEP:-}" ] && echo "$work" >&2 || rm -rf "$work"
}

if [ "$mode" = inner ]; then
  inner "$3" "$4"
  exit 0
fi

declare -A total
printf '| what | depth | window | program CPU %% | X server CPU %% | together %% | vs peer | presents/s | distinct/s | latency median ms | latency p99 ms |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|\n'
run() {  # run <mozeria|peer> <depth> <size, or full for full screen on 1920 x 1080>
  local result
  result=$("$with_xvfb" -depth "$2" -size "$([ "$3" = full ] && echo 1920x1080 || echo "$screen")" -- \
    "$0" --inner "$build" "$seconds" "$1" "$3")
  read -r program xserver presents distinct median p99 <<<"$result"
  local sum peer ratio
  sum=$(awk -v a="$program" -v b="$xserver" 'BEGIN { printf "%.2f", a + b }')
  total[$1/$2/$3]=$sum
  peer=${total[peer/$2/$3]:-}
  ratio="-"
  [ "$1" = mozeria ] && [ -n "$peer" ] && ratio=$(awk -v a="$sum" -v b="$peer" 'BEGIN { printf "%.2f x", (b > 0 ? a / b : 0) }')
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$1" "$2" \
    "$([ "$3" = full ] && echo "full screen 1920x1080" || echo "$3")" "$program" \
    "$xserver" "$sum" "$ratio" "$presents" "$distinct" "$median" "$p99"
}
# The peer first, so that each of our rows can be set against it.
for depth in 24 16; do
  for size in 640x480 1280x960 full; do run peer "$depth" "$size"; done
  for size in 640x480 1280x960 2560x1920 full; do run mozeria "$depth" "$size"; done
done
