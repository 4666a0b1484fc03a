#!/usr/bin/env bash
# Sets everything up and runs every test stage: a normal build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# threaded tests under ThreadSanitizer, then every test on the scalar kernels
# alone (the fallback of processors without SSE2 or AVX2). Every stage runs
# even when one before it failed; at the end one line per stage says whether
# it passed, and which tests failed (or that it did not build). Ends with
# status 1 when any stage failed.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh" run test package || exit 1

jobs=$(nproc)

# One stage a line: name | build folder | CMake options | ctest options |
# environment of the tests. run.sh builds in build/ too, without tests and
# benchmarks.
stages=(
  "normal|build|-DMOZERIA_TESTS=ON -DMOZERIA_BENCH=ON||"
  "asan+ubsan|build-asan|-DMOZERIA_SANITIZE=address,undefined -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=OFF|-LE no_asan|ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "tsan|build-tsan|-DMOZERIA_SANITIZE=thread -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=OFF|-L tsan|TSAN_OPTIONS=halt_on_error=1"
  "scalar|build-scalar|-DMOZERIA_SCALAR_KERNELS=ON -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=OFF||"
)

# run_stage <name> <dir> <cmake options> <ctest options> <environment>:
# builds and tests; sets `outcome` to "passed" or "failed (...)".
run_stage() {
  local name=$1 dir=$2 cmake_options=$3 ctest_options=$4 environment=$5
  echo "==== stage $name ($dir)"
  # shellcheck disable=SC2086
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo $cmake_options >/dev/null; then
    outcome="failed (configure)"
    return
  fi
  if ! cmake --build "$dir" -j "$jobs"; then
    outcome="failed (build)"
    return
  fi
  # ctest lists the tests that failed here; an old list must not speak for this run.
  local failed_list=$dir/Testing/Temporary/LastTestsFailed.log
  rm -f "$failed_list"
  # shellcheck disable=SC2086
  if env $environment ctest --test-dir "$dir" --output-on-failure -j "$jobs" $ctest_options; then
    outcome="passed"
    return
  fi
  local names=""
  [ -f "$failed_list" ] && names=$(sed 's/^[0-9]*://' "$failed_list" | tr '\n' ' ' | sed 's/ $//')
  outcome="failed (${names:-ctest failed, no test named})"
}

summary=()
any_failed=0
for stage in "${stages[@]}"; do
  IFS='|' read -r name dir cmake_options ctest_options environment <<<"$stage"
  run_stage "$name" "$dir" "$cmake_options" "$ctest_options" "$environment"
  summary+=("stage $name: $outcome")
  [ "$outcome" = passed ] || any_failed=1
done

echo "==== summary"
printf '%s\n' "${summary[@]}"
exit $any_failed
