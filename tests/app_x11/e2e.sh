#!/usr/bin/env bash
# End-to-end runs of the real mozeria binary under the caller's X server.
#   e2e.sh <case> <build dir> <source dir>
# Cases: pattern, escape, close, save, keys (run it with a window manager
# too), destroyed, server_dies, no_sheet, no_display, dead_display,
# screen_8bit (run it under an 8-bit server), file_size_limit.
set -u
case_name=$1 build=$2 source=$3
mozeria=$build/mozeria
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$source/tests/support/program_run.sh"

# Checks that mozeria, run in $work without a display it can use, ends with
# status 1 and this line on standard error.
cannot_open() {
  (cd "$work" && "$mozeria" 2>"$work/stderr")
  status=$?
  [ "$status" -eq 1 ] || fail "status $status"
  grep -qxF "Mozeria: can't open the display: $1" "$work/stderr" || { cat "$work/stderr" >&2; fail "message"; }
}

cp "$source/favicons.jpg" "$work/"
case "$case_name" in
  pattern)
    program_start "$work" "$mozeria"
    sleep 2
    import -window "$window" -depth 8 "ppm:$work/window.ppm" || fail "no screenshot"
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || fail "status $status"
    "$build/tests/app_x11/mosaic_check" "$work/window.ppm" "$source/favicons.jpg" || fail "mosaic differs"
    ;;
  escape)
    # Escape reaches the program while another window has the keyboard focus,
    # every time: an exit that races the camera's threads shows up here.
    xmessage -name other "another program" &
    other_pid=$!
    for run in $(seq 10); do
      program_start "$work" "$mozeria"
      other=$(xdotool search --sync --name '^other$' | head -n 1)
      xdotool windowfocus --sync "$other" 2>/dev/null || true
      sleep 0.3
      xdotool key Escape
      program_finish
      [ "$status" -eq 0 ] || { kill "$other_pid"; fail "run $run: status $status"; }
    done
    kill "$other_pid" 2>/dev/null
    ;;
  close)
    program_start "$work" "$mozeria"
    sleep 0.5
    "$build/tests/app_x11/x11_close" "$window"
    program_finish
    [ "$status" -eq 0 ] || fail "status $status"
    ;;
  destroyed)
    # Another program destroys the window: taken as closing it, without a word.
    program_start "$work" "$mozeria"
    sleep 0.5
    "$build/tests/app_x11/x11_close" --destroy "$window"
    program_finish
    [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "status $status"; }
    if grep -v "^No camera was found" "$work/stderr" >&2; then fail "something on standard error"; fi
    ;;
  server_dies)
    program_start "$work" "$mozeria"
    sleep 0.5
    kill "$XVFB_PID"
    program_finish
    [ "$status" -eq 1 ] || fail "status $status"
    ;;
  save)
    # "Save picture" from the window's menu (right-click, then the keyboard:
    # the sixth entry, after the separator) writes the mosaic into the
    # user's pictures folder, made for it, and names the file on stdout.
    export HOME=$work/home
    unset XDG_CONFIG_HOME
    mkdir -p "$HOME/.config"
    echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$HOME/.config/user-dirs.dirs"
    program_start "$work" "$mozeria"
    sleep 1
    menu_choose 5
    for _ in $(seq 50); do
      grep -q "^Mozeria: saved" "$work/stdout" && break
      sleep 0.1
    done
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || fail "status $status"
    saved=$(sed -n 's/^Mozeria: saved the picture as "\(.*\)"$/\1/p' "$work/stdout")
    case "$saved" in
      "$HOME/Bilder/Mozeria "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" "[0-9][0-9]-[0-9][0-9]-[0-9][0-9].png) ;;
      *) cat "$work/stdout" "$work/stderr" >&2; fail "no picture named on stdout" ;;
    esac
    [ -f "$saved" ] || fail "$saved was not written"
    convert "$saved" -depth 8 "ppm:$work/saved.ppm" || fail "not a picture"
    "$build/tests/app_x11/mosaic_check" "$work/saved.ppm" "$source/favicons.jpg" || fail "saved picture differs"
    ;;
  keys)
    # The menu entries' keys act only while Mozeria's window has the focus;
    # Escape ends it from full screen too.
    export HOME=$work/home
    unset XDG_CONFIG_HOME
    mkdir -p "$HOME/.config"
    printf '%s\n' 'XDG_PICTURES_DIR="$HOME/Pictures"' 'XDG_VIDEOS_DIR="$HOME/Videos"' >"$HOME/.config/user-dirs.dirs"
    xmessage -name other "another program" &
    other_pid=$!
    trap 'kill "$other_pid" 2>/dev/null; rm -rf "$work"' EXIT
    other=$(xdotool search --sync --name '^other$' | head -n 1)
    program_start "$work" "$mozeria"
    window_wait "start"
    sleep 1
    read -r screen_width screen_height < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
    pictures() { find "$HOME/Pictures" -name '*.png' 2>/dev/null | wc -l; }
    place() { xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                          /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x "," y " " w "x" h }'; }
    windowed=$(place)
    focus() {  # focus <window>: the keyboard's focus, the way the desktop gives it
      if xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; then
        xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
      else
        xdotool windowfocus --sync "$1"
      fi
      sleep 0.3
    }
    until_true() {  # until_true <what> <command...>: up to 5 s
      local what=$1; shift
      for _ in $(seq 50); do "$@" && return 0; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null || { wait "$pid"; cat "$work/stderr" >&2; fail "$what: the program ended (status $?)"; }
      fail "$what"
    }
    full() { [ "$(place)" = "0,0 ${screen_width}x${screen_height}" ]; }
    is_windowed() { [ "$(place)" = "$windowed" ]; }
    one_more() { [ "$(pictures)" -eq $((saved + 1)) ]; }
    said() { [ "$(grep -c "^Mozeria: $1" "$work/stdout")" -eq "$2" ]; }
    recordings=0
    # key | window with the focus | what it does
    while IFS='|' read -r key focused expected; do
      focus "$([ "$focused" = mozeria ] && echo "$window" || echo "$other")"
      saved=$(pictures)
      xdotool key "$key"
      case "$expected" in
        nothing)
          sleep 1
          [ "$(pictures)" -eq "$saved" ] || fail "$key with $focused focused saved a picture"
          said "recording into" "$recordings" || fail "$key with $focused focused started a recording"
          is_windowed || fail "$key with $focused focused: the window is $(place), not $windowed" ;;
        one_picture) until_true "$key with $focused focused saved no picture" one_more
          sleep 0.5
          one_more || fail "$key saved more than one picture" ;;
        recording) recordings=$((recordings + 1))
          until_true "$key started no recording" said "recording into" "$recordings"
          sleep 1 ;;
        recorded) until_true "$key did not stop the recording" said "recorded" "$recordings" ;;
        full_screen) until_true "$key: no full screen ($(place))" full ;;
        windowed) until_true "$key: the window is $(place), not $windowed" is_windowed ;;
      esac
      echo "ok   $key with $focused focused: $expected"
    done <<'TABLE'
ctrl+s|other|nothing
F11|other|nothing
ctrl+r|other|nothing
ctrl+s|mozeria|one_picture
ctrl+r|mozeria|recording
ctrl+r|mozeria|recorded
F11|mozeria|full_screen
ctrl+s|mozeria|one_picture
F11|mozeria|windowed
F11|mozeria|full_screen
TABLE
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || fail "Escape from full screen: status $status"
    # What Ctrl+R recorded plays to its end.
    recorded=$(sed -n 's/^Mozeria: recorded [0-9:]* into "\(.*\)".*$/\1/p' "$work/stdout")
    [ -f "$recorded" ] || { cat "$work/stdout" >&2; fail "no recording named"; }
    "$build/tests/share_e2e/share_check" file - "$recorded" -1 -1 || fail "the recording does not play"
    grep -v "^No camera was found" "$work/stderr" && fail "something on standard error"
    ;;
  file_size_limit)
    # A file-size limit far below what GStreamer writes for a registry of its
    # own at start: the write fails, the program runs on.
    program_start "$work" bash -c 'ulimit -f 8 && exec env GST_REGISTRY="$1" "$2"' limit \
      "$work/registry.bin" "$mozeria"
    sleep 0.5
    xdotool key Escape
    program_finish
    [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "status $status"; }
    [ "$(stat -c %s "$work/registry.bin" 2>/dev/null || echo 0)" -le 8192 ] || fail "the limit did not hold"
    ;;
  no_sheet)
    # No sheet in any folder looked in: the loader's line, then the folders.
    install=$MOZERIA_SHEET_INSTALL_DIR
    if [ -e "$install/favicons.jpg" ]; then
      echo "SKIP: a sheet is installed in $install, where the program always looks"
      exit 77
    fi
    rm "$work/favicons.jpg"
    mkdir -p "$work/data/mozeria" "$work/dirs/mozeria"
    (cd "$work" && XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/dirs "$mozeria" 2>"$work/stderr")
    status=$?
    [ "$status" -eq 1 ] || fail "status $status"
    printf '%s\n' "can't open \"favicons.jpg\" for reading" \
      "Mozeria: \"favicons.jpg\" is in none of these folders: $work (the current folder), $work/data/mozeria, $work/dirs/mozeria, $install" \
      >"$work/expected"
    # After what the camera said.
    tail -n 2 "$work/stderr" | cmp -s "$work/expected" - || { diff "$work/expected" "$work/stderr" >&2; fail "message"; }
    ;;
  no_display)
    unset DISPLAY WAYLAND_DISPLAY
    cannot_open "no X display (DISPLAY is not set)"
    ;;
  dead_display)
    number=6000
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    export DISPLAY=":$number"
    cannot_open "cannot connect to the X display :$number"
    ;;
  screen_8bit)
    [ "$(xdpyinfo | awk '/depth of root window/ {print $5}')" = 8 ] || fail "not an 8-bit screen"
    cannot_open "the screen's pixel format (8 bits per pixel, palette) is not supported; use a 16-, 24- or 32-bit screen"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
