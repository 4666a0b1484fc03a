#!/usr/bin/env bash
# Started from the desktop, Mozeria also shows the line that ends it with
# status 1 in a dialog; started any other way, nothing changes. Runs the real
# binary under the caller's X server.
#   error_dialog.sh <case> <build dir> <source dir> <application id>
# Cases:
#   menu          GIO_LAUNCHED_DESKTOP_FILE, standard error to a file, no sheet:
#                 a dialog with the message as its text and the lines written
#                 before it below, the program's class and icon; closing it
#                 (Return) ends with 1
#   broken_sheet  as menu with a sheet that is no JPEG: the JPEG library's own
#                 message is the dialog's text
#   gio_launch    Debian 12's gio launch on a desktop file (it sets only
#                 GIO_LAUNCHED_DESKTOP_FILE_PID): the dialog comes up
#   gio_wrapper   the same with a wrapper script between gio and the program
#                 (the pid is the program's parent); the status comes back
#   startup_id    DESKTOP_STARTUP_ID instead; the dialog closed by the window
#                 manager's close request
#   terminal      as menu, but standard error on a terminal: no dialog, status 1
#   no_launcher   no launcher's variable: no dialog, status 1
#   normal_end    as menu with the sheet: Escape ends with 0, no dialog
#   terminated    as menu with the sheet: SIGTERM to the process ends the
#                 program too, and the process ends by SIGTERM
#   watcher_killed  as menu with the sheet: the watcher ended by SIGKILL
#                 (nothing passes a signal on) ends the program too
set -u
case_name=$1 build=$2 source=$3 id=$4
mozeria=$build/mozeria
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$source/tests/support/await.sh"
message="can't open \"favicons.jpg\" for reading"
# A folder of the sheet's name in the way gives that one line wherever else
# a sheet may be (the user's data folder, an installed one).
mkdir "$work/favicons.jpg"
launchers=(GIO_LAUNCHED_DESKTOP_FILE GIO_LAUNCHED_DESKTOP_FILE_PID DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN)
unset "${launchers[@]}"

# The windows named Mozeria of the given type (DIALOG or NORMAL).
windows_of_type() {
  for w in $(xdotool search --name '^Mozeria$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" && echo "$w"
  done
}

# Starts mozeria in the background in $work with the given environment
# settings (VAR=value ...), standard error to $work/stderr; sets pid.
start() {
  (cd "$work" && exec env "$@" "$mozeria" 2>"$work/stderr") &
  pid=$!
}

# Waits for a window of the type; sets window.
wait_window() {
  await_window "$pid" windows_of_type "$1" || { cat "$work/stderr" >&2; fail "no $1 window"; }
}

no_dialog() { [ -z "$(windows_of_type DIALOG)" ]; }

# The dialog's texts, each selected in turn as Tab moves the focus from the
# Close button onto it: the fatal line, then (when the program wrote lines
# before it) those lines under "Before that:". Closes the dialog with Return.
check_dialog_texts() {
  local expected=("$message")
  local before
  before=$(grep -vxF "$message" "$work/stderr" | grep -v '^[[:space:]]*$')
  [ -n "$before" ] && expected+=("Before that:"$'\n'"$before")
  xdotool windowfocus --sync "$window"
  local back=""
  for text in "${expected[@]}"; do
    xdotool key Tab
    back="$back shift+Tab"
    shown=""
    for _ in $(seq 20); do
      shown=$("$build/tests/app_x11/x11_selection" 2>/dev/null) && [ "$shown" = "$text" ] && break
      sleep 0.1
    done
    [ "$shown" = "$text" ] || fail "the dialog shows \"$shown\", not \"$text\""
  done
  # shellcheck disable=SC2086
  xdotool key $back Return
}
# Waits for mozeria to end (with no_dialog: failing if a dialog shows
# meanwhile); sets status.
finish() { await_end "$pid" "$@" || fail "mozeria did not end${1:+, or a dialog appeared}"; }

case "$case_name" in
  menu | startup_id)
    if [ "$case_name" = menu ]; then
      start GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/io.github.mozeria.Mozeria.desktop
    else
      start DESKTOP_STARTUP_ID=test-launch_TIME0
    fi
    wait_window DIALOG
    # The program itself has ended, leaving the dialog: the line went on to
    # standard error as well.
    grep -qxF "$message" "$work/stderr" || { cat "$work/stderr" >&2; fail "standard error lacks the message"; }
    if [ "$case_name" = menu ]; then
      # A dock shows the dialog as the program, with its icon.
      [ "$(xprop -id "$window" WM_CLASS)" = "WM_CLASS(STRING) = \"$id\", \"$id\"" ] ||
        fail "dialog's $(xprop -id "$window" WM_CLASS)"
      xprop -id "$window" -f _NET_WM_ICON 32c ' $0+\n' _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) 64, 64, ' ||
        fail "the dialog has not the program's icon"
      check_dialog_texts
    else
      sleep 0.3
      "$build/tests/app_x11/x11_close" "$window"
    fi
    finish
    [ "$status" -eq 1 ] || fail "status $status after the dialog"
    ;;
  broken_sheet)
    rmdir "$work/favicons.jpg"
    printf 'GIF89a, not a JPEG' >"$work/favicons.jpg"
    message="Not a JPEG file: starts with 0x47 0x49"
    start GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/io.github.mozeria.Mozeria.desktop
    wait_window DIALOG
    check_dialog_texts
    finish
    [ "$status" -eq 1 ] || fail "status $status after the dialog"
    ;;
  gio_launch | gio_wrapper)
    command -v gio >/dev/null || { echo "SKIP: gio is not installed"; exit 0; }
    # A name of its own, so that the process is told from the other tests'.
    ln -s "$mozeria" "$work/mozeria"
    exec=$work/mozeria
    if [ "$case_name" = gio_wrapper ]; then
      # Runs the program as its child (not exec), then keeps its status.
      printf '#!/bin/sh\n"%s"\necho $? >"%s/status"\n' "$work/mozeria" "$work" >"$work/wrapper.sh"
      chmod +x "$work/wrapper.sh"
      exec=$work/wrapper.sh
    fi
    printf '[Desktop Entry]\nType=Application\nName=Mozeria test\nExec=%s\nPath=%s\n' \
      "$exec" "$work" >"$work/test.desktop"
    gio launch "$work/test.desktop" 2>"$work/stderr" || fail "gio launch failed"
    # gio has ended; the process it started (the watcher, or the wrapper) is
    # the oldest with that command line, once it has been executed.
    pid=""
    for _ in $(seq 100); do
      pid=$(pgrep -o -f "^(/bin/sh )?$exec\$") && break
      sleep 0.1
    done
    [ -n "$pid" ] || { cat "$work/stderr" >&2; fail "nothing runs $exec"; }
    wait_window DIALOG
    grep -qxF "$message" "$work/stderr" || { cat "$work/stderr" >&2; fail "standard error lacks the message"; }
    check_dialog_texts
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end after the dialog"
    if [ "$case_name" = gio_wrapper ]; then
      [ "$(cat "$work/status" 2>/dev/null)" = 1 ] || fail "status $(cat "$work/status" 2>/dev/null) after the dialog"
    fi
    ;;
  terminal)
    # script gives the program a terminal (a pty) as its standard error.
    (cd "$work" && GIO_LAUNCHED_DESKTOP_FILE=/x.desktop script -qec "$mozeria" /dev/null </dev/null >"$work/stderr" 2>&1) &
    pid=$!
    finish no_dialog
    [ "$status" -eq 1 ] || fail "status $status"
    grep -qF "$message" "$work/stderr" || { cat "$work/stderr" >&2; fail "the terminal lacks the message"; }
    ;;
  no_launcher)
    start XDG_CURRENT_DESKTOP=GNOME
    finish no_dialog
    [ "$status" -eq 1 ] || fail "status $status"
    grep -qxF "$message" "$work/stderr" || { cat "$work/stderr" >&2; fail "message"; }
    ;;
  normal_end | terminated | watcher_killed)
    rmdir "$work/favicons.jpg"
    cp "$source/favicons.jpg" "$work/"
    start GIO_LAUNCHED_DESKTOP_FILE=/x.desktop
    wait_window NORMAL
    sleep 0.5
    if [ "$case_name" = normal_end ]; then
      xdotool key Escape
      finish no_dialog
      [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "status $status"; }
    elif [ "$case_name" = watcher_killed ]; then
      program=$(pgrep -P "$pid" | head -n 1)
      [ -n "$program" ] || fail "no program process under the watcher"
      kill -KILL "$pid"
      finish
      # Alive, and not a zombie left to whatever adopted it.
      alive() { local s; s=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${s#Z}" = "$s" ]; }
      for _ in $(seq 100); do alive "$program" || break; sleep 0.1; done
      alive "$program" && { kill -9 "$program"; fail "the program outlived its watcher"; }
      [ -z "$(windows_of_type NORMAL)" ] || fail "the window stayed"
    else
      program=$(pgrep -P "$pid" | head -n 1)
      [ -n "$program" ] || fail "no program process under the watcher"
      kill -TERM "$pid"
      finish no_dialog
      [ "$status" -eq $((128 + 15)) ] || fail "status $status, not ended by SIGTERM"
      kill -0 "$program" 2>/dev/null && { kill -9 "$program"; fail "the program outlived the watcher"; }
      [ -z "$(windows_of_type NORMAL)" ] || fail "the window stayed"
    fi
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
