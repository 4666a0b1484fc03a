#!/usr/bin/env bash
# What sharing as a camera and recording cost, beside plain GStreamer
# pipelines doing the same (the peers), in one run under a private Xvfb and
# a private PipeWire session (tests/support). Mozeria shows the test pattern
# throughout; each figure is the CPU of one process over the same span
# (from /proc/PID/stat), after a warm-up.
#   - Mozeria alone (the base), sharing to one consumer at 640 x 480 in
#     BGRx and in YUY2, recording: the cost of each output is its CPU minus
#     the base's.
#   - The sharing peer: videotestsrc ! videoconvert ! pipewiresink, read by
#     the same consumer (bench/output/pw_consumer) at the same caps, BGRx
#     (PipeWire 0.3.65's pipewiresink crashes as soon as a consumer takes
#     YUY2 or I420 from it).
#   - The recording peers: the same encoder and muxer with the same
#     settings (as platform/real/video_out/file_gst.cpp sets them) after
#     videotestsrc, and after the mosaic itself (frames taken from the
#     shared camera, played at 30 per second), which is what Mozeria's
#     encoder is given: sharp icons cost an encoder more than colour bars.
# Also: the latency from a camera frame's arrival to the consumer (the
# frame's camera time, which Mozeria puts in the buffer's header, against
# the consumer's clock at receipt), the frames the recording dropped, and
# the size of a minute of recording.
#   bench/output/cpu_vs_peer.sh [build dir] [seconds per case]
# Defaults: build, 20. Run it by hand on a quiet machine; CI does not.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
if [ "${1:-}" = --inner ]; then  # called back under its own server and session
  inner=1
  shift
fi
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-20}
warmup=3
for tool in Xvfb xdotool gst-launch-1.0 pipewire wireplumber; do
  command -v "$tool" >/dev/null || { echo "cpu_vs_peer: $tool is not installed" >&2; exit 1; }
done
consumer=$build/bench/output/pw_consumer
for file in "$build/mozeria" "$consumer" "$build/tests/share_e2e/share_check"; do
  [ -x "$file" ] || { echo "cpu_vs_peer: no $file (build first, with MOZERIA_BENCH=ON and MOZERIA_TESTS=ON)" >&2; exit 1; }
done
if [ -z "${inner:-}" ]; then
  exec "$here/tests/support/with_xvfb.sh" -- "$here/tests/support/with_pipewire.sh" -- "$0" --inner "$build" "$seconds"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system
now() { date +%s.%N; }
# cpu <pid>...: the CPU of each process over the next $seconds, in % of one core.
cpu() {
  local before=() after=() t0 t1 pid i
  for pid in "$@"; do before+=("$(ticks "$pid")"); done
  t0=$(now)
  sleep "$seconds"
  for pid in "$@"; do after+=("$(ticks "$pid")"); done
  t1=$(now)
  for i in "${!before[@]}"; do
    awk -v d=$((after[i] - before[i])) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
        'BEGIN { printf "%.2f ", 100 * d / hz / (t1 - t0) }'
  done
  echo
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f x", a / b; else print "-" }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }
# menu_choose <n>: the window's menu, its n-th entry after "Close".
. "$here/tests/support/program_run.sh"
share_entry=6 record_entry=7
encoder="vp8enc deadline=1 cpu-used=16 end-usage=cq cq-level=4 max-quantizer=24 target-bitrate=8000000 \
lag-in-frames=0 keyframe-max-dist=60 threads=1"

# ---- Mozeria -------------------------------------------------------------------
(cd "$here" && exec "$build/mozeria" >"$work/stdout" 2>"$work/stderr") &
mozeria=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Mozeria$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/stderr" >&2; echo "cpu_vs_peer: no Mozeria window" >&2; exit 1; }
sleep "$warmup"
read -r base _ <<<"$(cpu "$mozeria")"

menu_choose "$share_entry"  # "Share as camera"
sleep 1
# share <format>: the consumer reads it for the span; sets sharing,
# daemon_sharing, frames, rate, latency and p99.
share() {
  "$consumer" Mozeria "$1" $((seconds + warmup + 2)) >"$work/consumer" &
  local reader=$!
  sleep "$warmup"
  read -r sharing daemon_sharing <<<"$(cpu "$mozeria" "$PIPEWIRE_PID")"
  wait "$reader"
  read -r _ frames _ rate _ latency p99 <"$work/consumer"
}
share BGRx
read -r sharing_bgrx daemon_bgrx frames_bgrx rate_bgrx latency_bgrx p99_bgrx \
  <<<"$sharing $daemon_sharing $frames $rate $latency $p99"
share YUY2
# The mosaic as shared, for the recording peer that encodes what Mozeria's
# encoder is given.
gst-launch-1.0 -q pipewiresrc target-object=Mozeria num-buffers=60 \
  ! video/x-raw,format=BGRx,width=640,height=480 ! multifilesink location="$work/mosaic-%02d.bgrx" \
  >/dev/null 2>&1
menu_choose "$share_entry"  # off again
sleep 1

menu_choose "$record_entry"  # "Start recording"
sleep "$warmup"
read -r recording _ <<<"$(cpu "$mozeria")"
menu_choose "$record_entry"  # "Stop recording"
for _ in $(seq 100); do grep -q "^Mozeria: recorded" "$work/stdout" && break; sleep 0.1; done
file=$(sed -n 's/^Mozeria: recording into "\(.*\)"$/\1/p' "$work/stdout")
dropped=$(sed -n 's/^Mozeria: recorded .*, \([0-9]*\) frames\{0,1\} dropped$/\1/p' "$work/stdout")
xdotool key Escape
wait "$mozeria"

# A recording's length, to the end of its last frame, as the recording
# test's checker decodes it.
length() {
  "$build/tests/share_e2e/share_check" file - "$1" -1 -1 2>/dev/null | sed -n 's/.*, \([0-9.]*\) s, .*/\1/p'
}
per_minute() {
  local size len
  size=$(stat -c %s "$1")
  len=$(length "$1")
  awk -v s="$size" -v l="$len" 'BEGIN { if (l > 0) printf "%.1f MB (%.1f s)", s / l * 60 / 1e6, l; else print "-" }'
}
mozeria_minute=$(per_minute "$file")

# ---- The peers -----------------------------------------------------------------
# peer <what> <pipeline...>: runs the pipeline, prints its CPU.
peer() {
  shift
  gst-launch-1.0 -q "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warmup"
  cpu "$pid"
  kill -INT "$pid"  # gst-launch sends the end of the stream down first
  wait "$pid" 2>/dev/null
}
source="videotestsrc pattern=smpte is-live=true ! video/x-raw,format=BGRx,width=640,height=480,framerate=30/1"

# In BGRx: PipeWire 0.3.65's pipewiresink crashes on the first frame a
# consumer takes in YUY2 or I420 (it renders into buffers without memory).
gst-launch-1.0 -q $source ! videoconvert ! video/x-raw,format=BGRx \
  ! pipewiresink mode=provide "stream-properties=props,node.name=Peer,media.class=Video/Source" \
  >/dev/null 2>&1 &
sharer=$!
sleep 1
"$consumer" Peer BGRx $((seconds + warmup + 2)) >"$work/peer-consumer" &
reader=$!
sleep "$warmup"
read -r peer_sharing daemon_peer <<<"$(cpu "$sharer" "$PIPEWIRE_PID")"
wait "$reader"
read -r _ peer_frames _ peer_rate _ _ _ <"$work/peer-consumer"
kill "$sharer"
wait "$sharer" 2>/dev/null

read -r peer_bars _ <<<"$(peer bars $source ! videoconvert ! queue ! $encoder ! webmmux \
  ! filesink location="$work/bars.webm")"
bars_minute=$(per_minute "$work/bars.webm")
read -r peer_mosaic _ <<<"$(peer mosaic multifilesrc location="$work/mosaic-%02d.bgrx" loop=true \
  ! rawvideoparse format=bgrx width=640 height=480 framerate=30/1 ! clocksync \
  ! videoconvert ! queue ! $encoder ! webmmux ! filesink location="$work/mosaic.webm")"
mosaic_minute=$(per_minute "$work/mosaic.webm")

# ---- Figures --------------------------------------------------------------------
share_cost=$(minus "$sharing_bgrx" "$base")
yuy2_cost=$(minus "$sharing" "$base")
record_cost=$(minus "$recording" "$base")
echo "Mozeria on the test pattern, $seconds s a case, CPU in % of one core"
echo
echo "| what | CPU % | its cost % | vs peer | PipeWire daemon % | frames read | per second |"
echo "|---|---|---|---|---|---|---|"
echo "| Mozeria alone | $base | | | | | |"
echo "| Mozeria sharing, BGRx | $sharing_bgrx | $share_cost | $(ratio "$share_cost" "$peer_sharing") | $daemon_bgrx | $frames_bgrx | $rate_bgrx |"
echo "| peer: videotestsrc ! videoconvert ! pipewiresink, BGRx | $peer_sharing | $peer_sharing | | $daemon_peer | $peer_frames | $peer_rate |"
echo "| Mozeria sharing, YUY2 (no peer: pipewiresink crashes on it) | $sharing | $yuy2_cost | | $daemon_sharing | $frames | $rate |"
echo
echo "Latency from a camera frame's arrival to the consumer (one frame period at 30 per second: 33.3 ms):"
echo "BGRx median $latency_bgrx ms, 99th percentile $p99_bgrx ms; YUY2 median $latency ms, 99th percentile $p99 ms"
echo
echo "| what | CPU % | its cost % | vs peer on the mosaic | vs peer on colour bars | a minute of it |"
echo "|---|---|---|---|---|---|"
echo "| Mozeria recording | $recording | $record_cost | $(ratio "$record_cost" "$peer_mosaic") | $(ratio "$record_cost" "$peer_bars") | $mozeria_minute |"
echo "| peer on the mosaic: multifilesrc ! rawvideoparse ! clocksync ! videoconvert ! queue ! vp8enc ! webmmux ! filesink | $peer_mosaic | $peer_mosaic | | | $mosaic_minute |"
echo "| peer on colour bars: videotestsrc ! videoconvert ! queue ! vp8enc ! webmmux ! filesink | $peer_bars | $peer_bars | | | $bars_minute |"
echo
echo "Frames the recording dropped: ${dropped:-0}"
