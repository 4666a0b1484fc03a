# Shell helpers for tests that run a program and watch its window, sourced by
# the scripts under tests/. They use xdotool on the caller's DISPLAY.
#   fail <message>            ends the script with status 1
#   program_start <dir> <program> [args...]
#                             starts the program in <dir>, its standard output
#                             and error in $work/stdout and $work/stderr; sets
#                             pid and window (the first window named "Mozeria")
#   program_finish            waits up to 10 s for it to end; sets status
#   dialog_start <dir> <program>
#                             starts a program that shows the camera dialog
#                             first; sets pid and dialog (the dialog's window)
#   window_wait <what>        waits for the window named "Mozeria" to be
#                             visible while the program runs; sets window
#   menu_choose <n>           opens the window's menu with a right-click in
#                             the middle of the window and chooses the n-th
#                             entry after the platform's "Close" with the
#                             arrow keys (the separator is not counted)
# The caller sets work (a scratch folder).

. "$(dirname "${BASH_SOURCE[0]}")/await.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

mozeria_window() { xdotool search --name '^Mozeria$'; }
mozeria_visible() { xdotool search --onlyvisible --name '^Mozeria$'; }

program_start() {
  local dir=$1; shift
  (cd "$dir" && exec "$@" >"$work/stdout" 2>"$work/stderr") &
  pid=$!
  await_window "$pid" mozeria_window || { kill "$pid" 2>/dev/null; cat "$work/stderr" >&2; fail "no window"; }
}

dialog_start() {
  local dir=$1; shift
  (cd "$dir" && exec "$@" 2>"$work/stderr") &
  pid=$!
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' 2>/dev/null | head -n 1)
  [ -n "$dialog" ] || { kill "$pid" 2>/dev/null; cat "$work/stderr" >&2; fail "no dialog"; }
}

window_wait() {
  await_window "$pid" mozeria_visible && return 0
  kill "$pid" 2>/dev/null
  cat "$work/stderr" >&2
  fail "$1: no window"
}

program_finish() {
  await_end "$pid" || { wait "$pid" 2>/dev/null; fail "the program did not end"; }
}

menu_choose() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
  # The popup is one more visible window of the program's.
  for _ in $(seq 50); do
    [ "$(xdotool search --onlyvisible --name '^mozeria$' | wc -l)" -gt 1 ] && break
    sleep 0.1
  done
  local keys=(Down)  # onto "Close"
  for _ in $(seq "$1"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
}
