#!/usr/bin/env bash
# Builds the test executables with sanitizers in build-test/ and runs them; the arguments go to
# ctest. clang builds them (about 40% less compile time than g++ here), with warnings as errors;
# scripts/check-gcc.sh keeps g++'s warnings as errors over the libraries and the workbench, and
# the Release build stays with g++.
# Line tables only (-g1): all the sanitizers' stack traces need, and much less to compile and
# link.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOXIRA_TEST_BUILD_DIR:-$root/build-test}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS=-Werror -DVOXIRA_SANITIZE=ON -DVOXIRA_BUILD_TESTS=ON -DVOXIRA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/bin/llvm-symbolizer-14}"
cd "$build"
xvfb-run -a ctest --output-on-failure -j"$(nproc)" "$@"
