#!/usr/bin/env bash
# Compiles every source file of the libraries and the workbench with g++ and the project's
# warnings as errors, front end only (-fsyntax-only: no code, no linking), as the Release build
# sees them (NDEBUG), in build-gcc/. CI runs it beside scripts/test.sh, whose clang build of the
# sanitized tests treats warnings as errors too. scripts/build.sh makes the full g++ Release build.
set -euo pipefail

# As the compiler launcher: check one file and stand for its object file. As the linker
# launcher (a test's objects may wait for a helper program): stand for the program.
if [ "${1:-}" = "--compile" ] || [ "${1:-}" = "--link" ]; then
  [ "$1" = "--compile" ] && "${@:2}" -fsyntax-only -Werror
  shift
  out=""
  prev=""
  for arg in "$@"; do
    [ "$prev" = "-o" ] && out="$arg"
    prev="$arg"
  done
  [ -n "$out" ] && : >"$out"
  exit 0
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOXIRA_GCC_BUILD_DIR:-$root/build-gcc}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DVOXIRA_BUILD_TESTS=ON -DVOXIRA_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_COMPILER_LAUNCHER=bash;$root/scripts/check-gcc.sh;--compile" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=bash;$root/scripts/check-gcc.sh;--link" >/dev/null
# The object files of the libraries and the workbench only (moc runs first where they need it).
mapfile -t objects < <(ninja -C "$build" -t targets all |
  sed -n 's/^\(\(core\|gui\|app\)\/.*\.o\): CXX_COMPILER.*/\1/p')
cmake --build "$build" --target "${objects[@]}"
