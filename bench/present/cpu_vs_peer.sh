#!/usr/bin/env bash
# Whole-program CPU of Mozeria beside two GStreamer pipelines that show the
# same picture scaled to the same window (the peers), in one run. Each case
# runs under a private Xvfb of its own (a 2560 x 1920 screen) for a while;
# for each the CPU of the program and of its X server (from /proc/PID/stat)
# is taken, and for Mozeria the presents and distinct pictures per second
# and the latency from a camera frame's arrival to its send, read from the
# program's MOZERIA_PRESENT_STATS output.
#   bench/present/cpu_vs_peer.sh [build dir] [seconds per case] [runs]
# Defaults: build, 20, 3. Run it by hand on a quiet machine; CI does not.
#
# Pictures: "still" is Mozeria's own test pattern (SMPTE colour bars, still
# but for a noise patch), "ball" a ball that moves and "snow" noise that
# changes everywhere every frame (the worst case for a mosaic). Mozeria gets
# the moving ones from the stand-in cameras N and O of the tests
# (tests/support/standin_camera, GStreamer's videotestsrc behind a camera's
# face, in BGRx at 320 x 240 and 30 frames a second), so the program itself
# has no setting for benchmarks; the build's tests must be built. The peers:
#   plain:  videotestsrc ! 320 x 240 ! videoconvert ! videoscale ! ximagesink
#   peer:   videotestsrc ! 320 x 240 ! videoflip ! videoscale (nearest)
#           ! videoconvert ! ximagesink, mirrored and nearest as Mozeria is
# Every case at 640 x 480, 1280 x 960, 1920 x 1080 and 2560 x 1920, and in
# full screen (F11) on a 1920 x 1080 screen beside the peers in a window of
# the picture's part of it, 1440 x 1080; depths 24 and 16. The runs
# interleave every case, and each figure is the median of the runs with
# their spread (lowest-highest). The ratio is Mozeria's median over the
# better peer's.
#
# Then the hidden cases: Mozeria's window minimised (under openbox), unmapped
# and covered whole by another window, at depth 24: the program's CPU, how
# much of it is the camera's own pipeline (the GStreamer threads) and how
# much ours (the threads named mozeria), the X server's, and pictures sent;
# and how soon the picture is back once a window that covered it goes away
# (bench/present/picture_back).
#
# Environment: BEFORE=<another mozeria binary> adds its rows (the program as
# it was before a change), measured in the same runs. RESULTS=<folder> keeps
# the raw figures there. PICTURES, SIZES (full for full screen), DEPTHS and
# HIDDEN (the ways of hiding, or "none") narrow the cases, e.g.
#   PICTURES="snow" SIZES=1920x1080 DEPTHS=24 HIDDEN=none cpu_vs_peer.sh build 10 1
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
mode=all
case "${1:-}" in
  --inner | --hidden | --back) mode=${1#--}; shift ;;
esac
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-20}
runs=${3:-3}
warmup=3
screen=2560x1920
with_xvfb=$here/tests/support/with_xvfb.sh
with_openbox=$here/tests/display_x11/with_openbox.sh
plugins=$build/tests/support/gst-plugins
for tool in Xvfb xdotool gst-launch-1.0 xmessage openbox; do
  command -v "$tool" >/dev/null || { echo "cpu_vs_peer: $tool is not installed" >&2; exit 1; }
done
[ -x "$build/mozeria" ] || { echo "cpu_vs_peer: no $build/mozeria (build first)" >&2; exit 1; }
[ -d "$plugins" ] || { echo "cpu_vs_peer: no stand-in cameras in $plugins (build the tests)" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system, in clock ticks
now() { date +%s.%N; }
# The ticks of a process's threads, by whether their name is "mozeria":
#   <ours> <others>
thread_ticks() {
  local ours=0 others=0 t n
  for t in /proc/"$1"/task/*; do
    n=$(awk '{print $14 + $15}' "$t/stat" 2>/dev/null) || continue
    if [ "$(cat "$t/comm" 2>/dev/null)" = mozeria ]; then ours=$((ours + n)); else others=$((others + n)); fi
  done
  echo "$ours $others"
}
percent() { awk -v n="$1" -v hz="$(getconf CLK_TCK)" -v d="$2" 'BEGIN { printf "%.2f", 100 * n / hz / d }'; }

# The stand-in camera that shows a picture ("" for Mozeria's own pattern),
# and the videotestsrc pattern of the peers.
camera_of() { case "$1" in ball) echo N ;; snow) echo O ;; *) echo "" ;; esac; }
pattern_of() { case "$1" in still) echo smpte ;; *) echo "$1" ;; esac; }

# Starts Mozeria (binary $1) on picture $2 in $work, answers the camera
# dialog, and finds its window; sets pid and window.
start_mozeria() {
  local binary=$1 picture=$2 camera
  camera=$(camera_of "$picture")
  (
    cd "$here" || exit 1
    if [ -n "$camera" ]; then
      export GST_PLUGIN_PATH=$plugins GST_REGISTRY=$plugins/../standin-registry.bin MOZERIA_STANDIN_CAMERAS=$camera
    fi
    MOZERIA_PRESENT_STATS=$work/stats exec "$binary" 2>/dev/null
  ) &
  pid=$!
  if [ -n "$camera" ]; then
    local dialog
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' | head -n 1)
    [ -n "$dialog" ] || { kill "$pid"; echo "cpu_vs_peer: no camera dialog" >&2; exit 1; }
    sleep 0.5
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key Return
  fi
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Mozeria$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { kill "$pid"; echo "cpu_vs_peer: no Mozeria window" >&2; exit 1; }
}

stop_mozeria() {
  xdotool key Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Presents and distinct pictures per second in the seconds that ended inside
# [$1, $2], and their latencies (microseconds, one a line) into $3.
present_figures() {
  if [ ! -s "$work/stats" ]; then
    echo "- -"
    return
  fi
  awk -v t0="$1" -v t1="$2" -v out="$3" '
    { at = substr($1, 4) + 0 }
    at > t0 + 1 && at <= t1 {
      n++; presents += substr($2, 10); sent += substr($3, 6); distinct += substr($4, 10)
      split(substr($5, 12), l, ","); for (i in l) if (l[i] != "") print l[i] > out
    }
    END { if (n) printf "%.1f %.1f %.1f\n", presents / n, distinct / n, sent / n; else print "- - -" }' "$work/stats"
}

# One case, run inside its own server: prints
#   <program %> <X server %> <presents/s> <distinct/s>
# and appends the latencies to $LATENCIES.
inner() {
  local what=$1 picture=$2 size=$3 width=${3%x*} height=${3#*x} pattern
  [ "$size" = full ] && width=1440 height=1080  # the picture's part of the screen
  pattern=$(pattern_of "$picture")
  work=$(mktemp -d)
  case "$what" in
    mozeria | before)
      local binary=$build/mozeria
      [ "$what" = before ] && binary=$BEFORE
      start_mozeria "$binary" "$picture"
      if [ "$size" = full ]; then
        sleep 0.5
        xdotool windowfocus --sync "$window" key F11
      else
        xdotool windowsize "$window" "$width" "$height" windowmove "$window" 0 0
      fi
      ;;
    plain)
      gst-launch-1.0 -q videotestsrc pattern="$pattern" is-live=true \
        ! video/x-raw,width=320,height=240,framerate=30/1 ! videoconvert ! videoscale \
        ! "video/x-raw,width=$width,height=$height" ! ximagesink >/dev/null 2>&1 &
      pid=$!
      ;;
    peer)
      gst-launch-1.0 -q videotestsrc pattern="$pattern" is-live=true \
        ! video/x-raw,width=320,height=240,framerate=30/1 ! videoflip method=horizontal-flip \
        ! videoscale method=nearest-neighbour ! "video/x-raw,width=$width,height=$height" \
        ! videoconvert ! ximagesink >/dev/null 2>&1 &
      pid=$!
      ;;
  esac
  sleep "$warmup"
  local p0 x0 t0 p1 x1 t1
  p0=$(ticks "$pid") x0=$(ticks "$XVFB_PID") t0=$(now)
  sleep "$seconds"
  p1=$(ticks "$pid") x1=$(ticks "$XVFB_PID") t1=$(now)
  case "$what" in
    mozeria | before) stop_mozeria ;;
    *) kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null ;;
  esac
  local d figures
  d=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  figures=$(present_figures "$t0" "$t1" "$LATENCIES")
  echo "$(percent $((p1 - p0)) "$d") $(percent $((x1 - x0)) "$d") ${figures% *}"
  rm -rf "$work"
}

# One hidden case, inside its own server (and window manager): prints
#   <program %> <ours %> <camera pipeline %> <X server %> <sent/s>
hidden() {
  local what=$1 picture=$2 how=$3 binary=$build/mozeria cover=""
  [ "$what" = before ] && binary=$BEFORE
  work=$(mktemp -d)
  start_mozeria "$binary" "$picture"
  sleep 1
  case "$how" in
    minimised) xdotool windowminimize "$window" ;;
    unmapped) xdotool windowunmap "$window" ;;
    covered)
      xmessage -geometry "$screen+0+0" "covering Mozeria" &
      cover=$!
      ;;
  esac
  sleep "$warmup"
  local p0 x0 t0 p1 x1 t1 th0 th1
  p0=$(ticks "$pid") x0=$(ticks "$XVFB_PID") th0=$(thread_ticks "$pid") t0=$(now)
  sleep "$seconds"
  p1=$(ticks "$pid") x1=$(ticks "$XVFB_PID") th1=$(thread_ticks "$pid") t1=$(now)
  [ -n "$cover" ] && kill "$cover" 2>/dev/null
  [ "$how" = unmapped ] && xdotool windowmap "$window"
  stop_mozeria
  local d figures
  d=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')
  figures=$(present_figures "$t0" "$t1" /dev/null)
  read -r ours0 others0 <<<"$th0"
  read -r ours1 others1 <<<"$th1"
  local sent=${figures##* }
  [ "$sent" = - ] && sent=0.0  # the statistics have a line for each second with a present
  echo "$(percent $((p1 - p0)) "$d") $(percent $((ours1 - ours0)) "$d") $(percent $((others1 - others0)) "$d")" \
    "$(percent $((x1 - x0)) "$d") $sent"
  rm -rf "$work"
}

# The picture's return once a window that covered Mozeria's goes away,
# inside its own server: prints <median ms> <longest ms>.
back() {
  local what=$1 binary=$build/mozeria
  [ "$what" = before ] && binary=$BEFORE
  work=$(mktemp -d)
  start_mozeria "$binary" still
  sleep "$warmup"
  "$build/bench/present/picture_back" "$window" 10 || echo "- -"
  stop_mozeria
  rm -rf "$work"
}

if [ "$mode" = back ]; then
  back "$4"
  exit 0
fi
if [ "$mode" = inner ]; then
  inner "$4" "$5" "$6"
  exit 0
fi
if [ "$mode" = hidden ]; then
  hidden "$4" "$5" "$6"
  exit 0
fi

programs="plain peer mozeria"
[ -n "${BEFORE:-}" ] && programs="$programs before"
export BEFORE=${BEFORE:-}
pictures=${PICTURES:-still ball snow}
sizes=${SIZES:-640x480 1280x960 1920x1080 2560x1920 full}
depths=${DEPTHS:-24 16}
hows=${HIDDEN:-minimised unmapped covered}
[ "$hows" = none ] && hows=""
# RESULTS names a folder that keeps every figure measured; else they go.
if [ -n "${RESULTS:-}" ]; then
  results=$RESULTS
  mkdir -p "$results"
else
  results=$(mktemp -d)
  trap 'rm -rf "$results"' EXIT
fi

# Every case once per run, the programs of a case one after the other.
for run in $(seq "$runs"); do
  for depth in $depths; do
    for picture in $pictures; do
      for size in $sizes; do
        for what in $programs; do
          key=$what.$picture.$depth.$size
          on=$screen
          [ "$size" = full ] && on=1920x1080
          LATENCIES=$results/$key.latencies "$with_xvfb" -depth "$depth" -size "$on" -- \
            "$0" --inner "$build" "$seconds" "$runs" "$what" "$picture" "$size" >>"$results/$key" ||
            echo "- - - -" >>"$results/$key"
          echo "run $run: $key $(tail -n 1 "$results/$key")" >&2
        done
      done
    done
  done
  if [ -n "$hows" ]; then
    for what in mozeria ${BEFORE:+before}; do
      "$with_xvfb" -depth 24 -size "$screen" -- "$0" --back "$build" "$seconds" "$runs" "$what" \
        >>"$results/$what.back" || echo "- -" >>"$results/$what.back"
      echo "run $run: $what.back $(tail -n 1 "$results/$what.back")" >&2
    done
  fi
  for how in $hows; do
    for picture in $pictures; do
      for what in mozeria ${BEFORE:+before}; do
        key=$what.$picture.$how
        wm=""
        [ "$how" = minimised ] && wm=$with_openbox
        "$with_xvfb" -depth 24 -size "$screen" -- $wm "$0" --hidden "$build" "$seconds" "$runs" "$what" \
          "$picture" "$how" >>"$results/$key" || echo "- - - - -" >>"$results/$key"
        echo "run $run: $key $(tail -n 1 "$results/$key")" >&2
      done
    done
  done
done

# The median of column $2 of file $1 and the spread "lowest-highest".
median() {
  awk -v c="$2" '$c != "-" { print $c }' "$1" | sort -g | awk '
    { v[NR] = $1 }
    END { if (!NR) { print "- -"; exit } printf "%s %s-%s\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
# Program plus X server, each run: a third column.
together() { awk '$1 != "-" { printf "%.2f\n", $1 + $2 }' "$1"; }
latency() {
  [ -s "$1" ] || { echo "- -"; return; }
  sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.2f %.2f\n", v[int((NR + 1) / 2)] / 1000, v[int(NR * 0.99 + 0.999)] / 1000 }'
}

before_columns=""
[ -n "$BEFORE" ] && before_columns=" before % | before vs better peer |"
printf '| picture | depth | window | Mozeria %% (program + X) | plain %% | peer %% | vs better peer |%s presents/s | distinct/s | latency median ms | latency p99 ms |\n' "$before_columns"
printf '|---|---|---|---|---|---|---|%s---|---|---|---|\n' "${BEFORE:+---|---|}"
for picture in $pictures; do
  for depth in $depths; do
    for size in $sizes; do
      declare -A m=()
      for what in $programs; do
        together "$results/$what.$picture.$depth.$size" >"$results/t"
        read -r m[$what] m[$what.spread] <<<"$(median "$results/t" 1)"
      done
      better=$(awk -v a="${m[plain]}" -v b="${m[peer]}" 'BEGIN { print (a < b ? a : b) }')
      ratio() { awk -v a="$1" -v b="$better" 'BEGIN { if (a == "-" || b <= 0) print "-"; else printf "%.2f x", a / b }'; }
      read -r presents _ <<<"$(median "$results/mozeria.$picture.$depth.$size" 3)"
      read -r distinct _ <<<"$(median "$results/mozeria.$picture.$depth.$size" 4)"
      shown=${size/x/ × }
      [ "$size" = full ] && shown="full screen 1920 × 1080 (peers 1440 × 1080)"
      row="| $picture | $depth | $shown | ${m[mozeria]} (${m[mozeria.spread]}) | ${m[plain]} (${m[plain.spread]}) | ${m[peer]} (${m[peer.spread]}) | $(ratio "${m[mozeria]}") |"
      [ -n "$BEFORE" ] && row="$row ${m[before]} (${m[before.spread]}) | $(ratio "${m[before]}") |"
      echo "$row $presents | $distinct | $(latency "$results/mozeria.$picture.$depth.$size.latencies" | sed 's/ / | /') |"
    done
  done
done

if [ -n "$hows" ]; then
  echo
  printf '| picture | hidden | %s program %% | ours %% | camera pipeline %% | X server %% | pictures sent/s |\n' "${BEFORE:+who |}"
  printf '|---|---|%s---|---|---|---|---|\n' "${BEFORE:+---|}"
  for how in $hows; do
    for picture in $pictures; do
      for what in mozeria ${BEFORE:+before}; do
        f=$results/$what.$picture.$how
        row="| $picture | $how |"
        [ -n "$BEFORE" ] && row="$row $what |"
        for c in 1 2 3 4 5; do
          read -r v s <<<"$(median "$f" "$c")"
          row="$row $v ($s) |"
        done
        echo "$row"
      done
    done
  done
  echo
  echo "| picture back after a covering window goes (still picture, 1 x, 60 Hz refresh: 16.7 ms) | median ms | longest ms |"
  echo "|---|---|---|"
  for what in mozeria ${BEFORE:+before}; do
    read -r m _ <<<"$(median "$results/$what.back" 1)"
    read -r l _ <<<"$(median "$results/$what.back" 2)"
    echo "| $what | $m | $l |"
  done
fi
