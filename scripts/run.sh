#!/usr/bin/env bash
# Builds the workbench alone (Release, build/; no benchmarks) and starts it with the given
# stack files, or with the sample stack in examples/ when none is given.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" voxira
exe="$root/build/app/voxira"
if [ ! -x "$exe" ]; then
  echo "run: the build did not make $exe" >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  set -- "$root"/examples/*.sdf
fi
exec "$exe" "$@"
