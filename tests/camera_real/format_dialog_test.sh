#!/usr/bin/env bash
# Drives the format dialog with keyboard and mouse under a virtual X server
# (run through tests/support/with_xvfb.sh) and checks the choice it reports.
#   format_dialog_test.sh <format_dialog_child>
# The child lists three lines and starts on the one given as its argument.
set -u
child=$1
out=$(mktemp /tmp/format_dialog.XXXXXX)
failures=0

# scenario <name> <preselected> <expected> <actions...>; each action is a
# "key ..." or a "click x y [count]" relative to the dialog's top-left.
scenario() {
  local name=$1 pre=$2 expected=$3; shift 3
  "$child" "$pre" >"$out" 2>/dev/null &
  local pid=$!
  local win
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Camera format$' 2>/dev/null | head -1)
  if [ -z "$win" ]; then
    echo "FAIL $name: the dialog did not appear"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    failures=$((failures + 1)); return
  fi
  xdotool windowfocus --sync "$win"
  local action
  for action in "$@"; do
    set -- $action
    case $1 in
      key) shift; xdotool key --delay 50 "$@" ;;
      click) xdotool mousemove --window "$win" --sync "$2" "$3" click --repeat "${4:-1}" --delay 80 1 ;;
    esac
    sleep 0.2
  done
  # The dialog must be gone by now; a child still waiting is a failure.
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 50 ]; do sleep 0.1; waited=$((waited + 1)); done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL $name: the dialog did not close"
    kill "$pid"; wait "$pid" 2>/dev/null
    failures=$((failures + 1)); return
  fi
  wait "$pid"
  local got; got=$(cat "$out")
  if [ "$got" = "$expected" ]; then
    echo "ok   $name: $got"
  else
    echo "FAIL $name: chose '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

# The dialog is 460 x 320: rows 23 pixels apart from y 43, Cancel and OK
# along the bottom.
row0="click 100 43"; row2="click 100 89"
cancel="click 318 294"; ok="click 408 294"

scenario "Enter takes the preselected line"      1  1 "key Return"
scenario "Down then Enter takes the next"        1  2 "key Down" "key Return"
scenario "Up past the top stays on the first"    1  0 "key Up Up" "key Return"
scenario "another preselection"                  2  2 "key Return"
scenario "Escape cancels"                        1 -1 "key Escape"
scenario "Tab to Cancel and Space cancels"       1 -1 "key Tab space"
scenario "OK button takes the selection"         1  1 "$ok"
scenario "Cancel button cancels"                 1 -1 "$cancel"
scenario "a clicked line, then OK"               1  0 "$row0" "$ok"
scenario "a double-clicked line"                 0  2 "$row2 2"

got=$(env -u DISPLAY "$child" 1 2>/dev/null)
if [ "$got" = "-1" ]; then echo "ok   without a display: -1"; else
  echo "FAIL without a display: chose '$got'"; failures=$((failures + 1)); fi

rm -f "$out"
[ $failures -eq 0 ]
