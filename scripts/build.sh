#!/usr/bin/env bash
# Release build in build/: with no arguments the libraries, the workbench and the benchmarks;
# otherwise only the named targets and what they need (scripts/run.sh builds `voxira`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVOXIRA_BUILD_TESTS=OFF -DVOXIRA_BUILD_BENCH=ON >/dev/null
if [ $# -eq 0 ]; then
  cmake --build "$root/build"
else
  cmake --build "$root/build" --target "$@"
fi
