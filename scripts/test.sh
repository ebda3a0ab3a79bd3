#!/usr/bin/env bash
# Builds the test executables with sanitizers in build-test/ and runs them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOXIRA_TEST_BUILD_DIR:-$root/build-test}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVOXIRA_SANITIZE=ON -DVOXIRA_BUILD_TESTS=ON -DVOXIRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
cd "$build"
xvfb-run -a ctest --output-on-failure -j"$(nproc)" "$@"
