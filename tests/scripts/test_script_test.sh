#!/usr/bin/env bash
# scripts/test.sh on a tree of its own, with stand-ins for setup.sh, cmake
# and ctest that fail where a case says: every stage runs whatever failed
# before it, the summary has one line per stage naming what failed, and the
# status says whether any stage failed.
#   test_script_test.sh <source dir>
set -u
source=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tree/scripts" "$tree/bin"
cp "$source/scripts/test.sh" "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/setup.sh"
# cmake -S . -B <dir> ... configures, cmake --build <dir> builds; either fails
# for the folder named in FAIL_CONFIGURE or FAIL_BUILD.
cat >"$tree/bin/cmake" <<'EOF'
#!/bin/sh
if [ "$1" = --build ]; then
  echo "build $2" >>"$CALLS"
  [ "$2" != "$FAIL_BUILD" ]
else
  echo "configure $4" >>"$CALLS"
  [ "$4" != "$FAIL_CONFIGURE" ]
fi
EOF
# ctest --test-dir <dir> ...: the tests of FAIL_TESTS ("dir:name dir:name")
# in that folder fail, listed as ctest lists them.
cat >"$tree/bin/ctest" <<'EOF'
#!/bin/sh
echo "ctest $2" >>"$CALLS"
failed=0 n=1
for entry in $FAIL_TESTS; do
  if [ "${entry%%:*}" = "$2" ]; then
    mkdir -p "$2/Testing/Temporary"
    echo "$n:${entry#*:}" >>"$2/Testing/Temporary/LastTestsFailed.log"
    failed=8 n=$((n + 1))
  fi
done
exit $failed
EOF
chmod +x "$tree/bin/cmake" "$tree/bin/ctest" "$tree/scripts/setup.sh"
export PATH=$tree/bin:$PATH CALLS=$tree/calls

# run <status> <FAIL_CONFIGURE> <FAIL_BUILD> <FAIL_TESTS>: sets summary (one
# line per stage) and the build folders tested.
run() {
  rm -rf "$tree/calls" "$tree"/build*
  # A list left by an earlier run of the first stage must not be read again.
  mkdir -p "$tree/build/Testing/Temporary"
  echo "1:stale_test" >"$tree/build/Testing/Temporary/LastTestsFailed.log"
  FAIL_CONFIGURE=$2 FAIL_BUILD=$3 FAIL_TESTS=$4 "$tree/scripts/test.sh" >"$tree/out" 2>&1
  local status=$?
  [ "$status" -eq "$1" ] || { cat "$tree/out" >&2; fail "[$2|$3|$4]: status $status, not $1"; }
  summary=$(sed -n '/^==== summary$/,$p' "$tree/out" | sed 1d)
}

# Every stage, in the order they run, when nothing fails.
run 0 "" "" ""
stages=$(sed -n 's/^configure //p' "$tree/calls")
[ "$(echo "$stages" | wc -l)" -ge 3 ] || fail "fewer than three stages: $stages"
[ "$(grep -c '^stage .*: passed$' <<<"$summary")" -eq "$(echo "$stages" | wc -l)" ] ||
  fail "not every stage passed: $summary"
first=$(echo "$stages" | sed -n 1p) second=$(echo "$stages" | sed -n 2p)

# failing configure | build | tests | what the summary says of the first two stages
cases=(
  "$first|||failed (configure)|passed"
  "|$first||failed (build)|passed"
  "||$first:alpha $first:beta|failed (alpha beta)|passed"
  "||$second:gamma|passed|failed (gamma)"
  "|$second|$first:alpha|failed (alpha)|failed (build)"
)
for row in "${cases[@]}"; do
  IFS='|' read -r configure build tests want_first want_second <<<"$row"
  run 1 "$configure" "$build" "$tests"
  [ "$(echo "$summary" | wc -l)" -eq "$(echo "$stages" | wc -l)" ] || fail "[$row]: summary $summary"
  [[ "$(echo "$summary" | sed -n 1p)" == "stage "*": $want_first" ]] || fail "[$row]: $summary"
  [[ "$(echo "$summary" | sed -n 2p)" == "stage "*": $want_second" ]] || fail "[$row]: $summary"
  # The stages after a failure still ran: the last folder was tested.
  grep -qx "ctest $(echo "$stages" | tail -n 1)" "$tree/calls" || fail "[$row]: the last stage did not run"
done
echo "ok"
