#!/usr/bin/env bash
# Sets everything up, builds Mozeria and runs it from the folder that holds
# favicons.jpg. Without a display it runs the program for a few seconds on a
# virtual X server (the test pattern stands in for a camera), saves a
# screenshot in the build folder and ends the program with Escape.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# A display that answers; xdpyinfo comes with the packages of run/.
display_answers() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }
# Only what builds and runs the program, no test or benchmark packages, and
# the virtual X server's when there is no display: all in one round, so that
# without root one apt-get line names everything. A display that cannot be
# asked yet (no xdpyinfo) is taken to answer.
sets=(run)
if [ -z "${DISPLAY:-}" ] || { command -v xdpyinfo >/dev/null && ! display_answers; }; then
  sets+=(virtual_x)
fi
"$here/scripts/setup.sh" "${sets[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOZERIA_TESTS=OFF -DMOZERIA_BENCH=OFF >/dev/null
# Everything the install takes (the man page too), so that cmake --install
# build works after this.
cmake --build build -j "$(nproc)"

if display_answers; then
  exec "$here/build/mozeria"
fi

echo "No display found: running Mozeria for a few seconds on a virtual X server."
"$here/scripts/setup.sh" virtual_x
shot="$here/build/mozeria-screenshot.png"
# set -e would end this script at a failing run, before its status is told.
status=0
"$here/tests/support/with_xvfb.sh" -size 1024x768 -- bash -c '
  set -u
  "$1/build/mozeria" &
  pid=$!
  for _ in $(seq 50); do  # wait for the window, then let frames arrive
    xdotool search --name "^Mozeria$" >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 3
  import -window root "$2"
  xdotool key Escape
  wait $pid
' _ "$here" "$shot" || status=$?
echo "Mozeria ended with status $status. Screenshot: $shot"
exit $status
