#!/usr/bin/env bash
# Sets everything up and runs every test: a normal build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the threaded
# tests under ThreadSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh" run test package

jobs=$(nproc)
build() {  # build <dir> <extra cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# run.sh builds in build/ too, without tests and benchmarks.
build build -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs"

build build-asan -DMOZERIA_SANITIZE=address,undefined -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE no_asan

build build-tsan -DMOZERIA_SANITIZE=thread -DMOZERIA_TESTS=ON -DMOZERIA_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan
