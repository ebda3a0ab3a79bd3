#!/usr/bin/env bash
# Builds the test executables with sanitizers in build-test/ and runs them. Line tables only
# (-g1): all the sanitizers' stack traces need, and much less to compile and link.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOXIRA_TEST_BUILD_DIR:-$root/build-test}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVOXIRA_SANITIZE=ON -DVOXIRA_BUILD_TESTS=ON -DVOXIRA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
cd "$build"
xvfb-run -a ctest --output-on-failure -j"$(nproc)" "$@"
