#!/usr/bin/env bash
# Builds the tests of the core's parallel paths (the test files that compare thread counts) with
# clang's ThreadSanitizer in build-tsan/ and runs them; the arguments go to ctest.
# Debian's libtbb is not instrumented, so ThreadSanitizer would not see its synchronisation: the
# same oneTBB release is built from Debian's source package, instrumented, into
# build-tsan/onetbb (once; later runs reuse it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOXIRA_TSAN_BUILD_DIR:-$root/build-tsan}"
bash "$root/scripts/setup.sh"

tbb_version="$(dpkg-query -W -f='${Version}' libtbb-dev)"
tbb_prefix="$build/onetbb/install"
if [ ! -f "$tbb_prefix/.version" ] || [ "$(cat "$tbb_prefix/.version")" != "$tbb_version" ]; then
  work="$build/onetbb"
  rm -rf "$work"
  mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/src"
  # Debian's source index, read into a private folder: the system's apt setup is left as it is.
  cat >"$work/sources.list.d/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_options=(-o "Dir::Etc::SourceList=$work/none.list" -o "Dir::Etc::SourceParts=$work/sources.list.d"
    -o "Dir::State::Lists=$work/lists" -o APT::Sandbox::User=root)
  apt-get "${apt_options[@]}" update -qq
  (cd "$work/src" && apt-get "${apt_options[@]}" source --download-only -qq "onetbb=$tbb_version")
  tar -xf "$work"/src/onetbb_*.orig.tar.* -C "$work/src"
  tbb_src="$(find "$work/src" -maxdepth 1 -type d -name 'oneTBB-*' | head -1)"
  cmake -S "$tbb_src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 -DTBB_SANITIZE=thread \
    -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF -DTBB_STRICT=OFF -DTBBMALLOC_BUILD=OFF \
    -DCMAKE_INSTALL_PREFIX="$tbb_prefix" >/dev/null
  cmake --build "$work/build" >/dev/null
  cmake --install "$work/build" >/dev/null
  echo "$tbb_version" >"$tbb_prefix/.version"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-Werror -fsanitize=thread -O1" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_PREFIX_PATH="$tbb_prefix" -DTBB_DIR="$tbb_prefix/lib/cmake/TBB" \
  -DCMAKE_BUILD_RPATH="$tbb_prefix/lib" -DVOXIRA_SANITIZE=OFF -DVOXIRA_BUILD_TESTS=ON \
  -DVOXIRA_BUILD_BENCH=OFF -DVOXIRA_PARALLEL_TESTS_ONLY=ON >/dev/null
cmake --build "$build" --target core_parallel_tests

export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-/usr/bin/llvm-symbolizer-14}"
export TSAN_SYMBOLIZER_PATH="${TSAN_SYMBOLIZER_PATH:-/usr/bin/llvm-symbolizer-14}"
# Of those files, the tests whose names say they compare thread counts or run in parallel.
export GTEST_FILTER="${GTEST_FILTER:-*Parallel*:*ThreadCount*}"
cd "$build"
ctest --output-on-failure "$@"
