#!/usr/bin/env bash
# End-to-end runs of "Start recording" under the caller's X server.
#   record_e2e.sh <case> <build dir> <source dir>
# Cases: each way of ending a recording (end_menu, end_escape, end_close,
# end_destroyed, end_sigterm, end_sigint), moving (a moving stand-in camera,
# under with_standin_cameras.sh with camera M), file_limit (a size limit
# standing in for a full disk) and unwritable (a videos folder that cannot
# be made).
. "$(dirname "$0")/../support/output_e2e.sh" "$@"
export HOME=$work/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME/.config"
echo 'XDG_VIDEOS_DIR="$HOME/Filme"' >"$HOME/.config/user-dirs.dirs"

said() { grep -q "$1" "$work/$2"; }
title_starts() { case "$(xdotool getwindowname "$window" 2>/dev/null)" in "$1"*) return 0 ;; esac; return 1; }
start_recording() {
  program_start "$work" "$mozeria"
  window_wait "start"
  sleep 0.5
  menu_choose 7
  # Watched closely: the recording's length is measured from this line.
  for _ in $(seq 500); do
    if said "^Mozeria: recording into" stdout; then started=$(date +%s.%N); return 0; fi
    sleep 0.02
  done
  cat "$work/stdout" "$work/stderr" >&2
  fail "no recording"
}
recorded_file() { sed -n 's/^Mozeria: recorded [0-9:]* into "\(.*\)".*$/\1/p' "$work/stdout"; }
# The frames the recording said it dropped (0 when it said none).
recorded_drops() {
  local n
  n=$(sed -n 's/^Mozeria: recorded .*, \([0-9]*\) frames\{0,1\} dropped$/\1/p' "$work/stdout")
  echo "${n:-0}"
}
# The file named when the recording stopped, in the videos folder, decoding
# to its end; with a sheet, every frame checked against the mosaic, and with
# a length, the frames in it and those it said it dropped together as many
# as the camera gave in that time.
check_file() {
  local file
  file=$(recorded_file)
  case "$file" in
    "$HOME/Filme/Mozeria "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" "[0-9][0-9]-[0-9][0-9]-[0-9][0-9].webm) ;;
    *) cat "$work/stdout" "$work/stderr" >&2; fail "no file named on stdout" ;;
  esac
  "$check" file "$1" "$file" "$2" "$3" "$(recorded_drops)" || fail "the file does not decode as recorded"
}

case "$case_name" in
  end_menu | end_escape | end_close | end_destroyed | end_sigterm | end_sigint)
    start_recording
    # Three seconds from the line that named the file. A signal or Escape
    # ends it within a pass, so those cases check the length and every
    # frame too: as long as the test's own clock says it ran (on a busy
    # machine the sleep runs over), at 30 frames per second.
    sleep 3
    title_starts "Mozeria (recording 0:0" || fail "title: $(xdotool getwindowname "$window")"
    # A signal goes through shut-down, then ends the program by itself.
    want=0
    ended=$(date +%s.%N)
    case "$case_name" in
      end_menu) menu_choose 7; await said "^Mozeria: recorded" stdout || fail "not stopped"; xdotool key Escape ;;
      end_escape) xdotool key Escape ;;
      end_close) "$build/tests/app_x11/x11_close" "$window" ;;
      end_destroyed) "$build/tests/app_x11/x11_close" --destroy "$window" ;;
      end_sigterm) kill -TERM "$pid"; want=143 ;;
      end_sigint) kill -INT "$pid"; want=130 ;;
    esac
    program_finish
    [ "$status" -eq "$want" ] || { cat "$work/stderr" >&2; fail "status $status, not $want"; }
    cat "$work/stdout"
    # Frames the encoder had no time for are dropped and said; a few on a
    # machine busier than it should be, never a tenth of them.
    [ "$(recorded_drops)" -le 9 ] || fail "$(recorded_drops) frames dropped"
    case "$case_name" in
      end_sigterm | end_sigint | end_escape)
        seconds=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
        frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 30 + 0.5 }')
        echo "recorded for $seconds s by the test's clock: $frames frames"
        check_file "$source/favicons.jpg" "$frames" "$seconds"
        ;;
      *) check_file - -1 -1 ;;
    esac
    ;;
  moving)
    # Stand-in camera M, chosen in the dialog (its mode is preselected):
    # the recorded frames follow the camera's as it moves.
    (cd "$work" && exec "$mozeria" >"$work/stdout" 2>"$work/stderr") &
    pid=$!
    dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ] || { kill "$pid"; cat "$work/stderr" >&2; fail "no dialog"; }
    xdotool windowfocus --sync "$dialog" key Return
    await_window "$pid" mozeria_visible || { kill "$pid"; cat "$work/stderr" >&2; fail "no window"; }
    window=$(mozeria_visible | head -n 1)
    sleep 0.5
    menu_choose 7
    await said "^Mozeria: recording into" stdout || { cat "$work/stdout" "$work/stderr" >&2; fail "no recording"; }
    sleep 2
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "status $status"; }
    cat "$work/stdout"
    "$check" moving "$source/favicons.jpg" "$(recorded_file)" || fail "the recording does not follow the camera"
    ;;
  file_limit)
    # A size limit stops the recording with a line; the program goes on,
    # and what was written plays.
    ulimit -f 400
    start_recording
    await title_starts "Mozeria (recording 0:0" || fail "title: $(xdotool getwindowname "$window")"
    await said "^Mozeria: the recording .* stopped: " stderr || { cat "$work/stderr" >&2; fail "no line"; }
    await title_starts "Mozeria" || fail "title"
    title_starts "Mozeria (recording" && fail "still recording"
    kill -0 "$pid" || fail "the program ended"
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || fail "status $status"
    check_file - -1 -1
    ;;
  unwritable)
    echo 'XDG_VIDEOS_DIR="/proc/mozeria-videos"' >"$HOME/.config/user-dirs.dirs"
    program_start "$work" "$mozeria"
    window_wait "start"
    sleep 0.5
    menu_choose 7
    await said "^Mozeria: can't record in \"/proc/mozeria-videos\": " stderr || { cat "$work/stderr" >&2; fail "no line"; }
    sleep 0.3
    [ "$(xdotool getwindowname "$window")" = "Mozeria" ] || fail "title: $(xdotool getwindowname "$window")"
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || fail "status $status"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
