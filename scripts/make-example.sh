#!/usr/bin/env bash
# Writes the example stack (examples/cell/ and examples/cell.sdf) with the program built in
# build/ by scripts/build.sh; the output is the same on every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
"$root/build/examples/voxira_make_example" "$root/examples"
