#!/usr/bin/env bash
# Release build of the libraries, the workbench and the benchmarks in build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVOXIRA_BUILD_TESTS=OFF -DVOXIRA_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build"
