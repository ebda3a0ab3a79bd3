#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang in build-fuzz/ and runs them side by side
# (one process, so one core, each) for the given time, from the seed corpus that the tests'
# fixture generators write plus fuzz/corpus/<harness>/ where it exists. Not part of CI.
#
#   scripts/fuzz.sh [SECONDS [HARNESS...]] [-- LIBFUZZER-OPTIONS...]
#
# SECONDS defaults to 600, the harnesses to every fuzz_* target (named without "fuzz_").
# Each run keeps its corpus in build-fuzz/fuzz-corpus/<harness>/, its log in
# build-fuzz/fuzz-logs/<harness>.log and its findings in build-fuzz/fuzz-findings/<harness>/.
# The exit status is 1 when any harness has a finding.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOXIRA_FUZZ_BUILD_DIR:-$root/build-fuzz}"

seconds=600
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  seconds="$1"
  shift
fi
harnesses=()
extra=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    extra=("$@")
    break
  fi
  harnesses+=("$1")
  shift
done

# The build's packages, clang and libFuzzer among them.
bash "$root/scripts/setup.sh"

CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOXIRA_BUILD_FUZZ=ON -DVOXIRA_BUILD_TESTS=OFF -DVOXIRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${VOXIRA_FUZZ_JOBS:-3}" --target voxira_fuzzers

seeds="$build/fuzz-seeds"
rm -rf "$seeds"
"$build/fuzz/voxira_fuzz_seeds" "$seeds" "$root/examples"

if [ ${#harnesses[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    harnesses+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

mkdir -p "$build/fuzz-logs"
pids=()
for name in "${harnesses[@]}"; do
  exe="$build/fuzz/fuzz_$name"
  [ -x "$exe" ] || { echo "fuzz: no harness fuzz_$name" >&2; exit 2; }
  corpus="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  mkdir -p "$corpus" "$findings"
  dirs=("$corpus")
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  [ -d "$root/fuzz/corpus/$name" ] && dirs+=("$root/fuzz/corpus/$name")
  echo "fuzz: $name for $seconds s (log: $build/fuzz-logs/$name.log)"
  # A hang, an allocation above 2 GB or a sanitizer report is a finding, as is a crash.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" "${dirs[@]}" \
    >"$build/fuzz-logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!harnesses[@]}"; do
  wait "${pids[$i]}" || true
  name="${harnesses[$i]}"
  log="$build/fuzz-logs/$name.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  [ -n "$runs" ] || runs="$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)"
  found="$(find "$build/fuzz-findings/$name" -type f | wc -l)"
  echo "fuzz: $name: ${runs:-?} executions, $found finding(s) in $build/fuzz-findings/$name"
  [ "$found" -eq 0 ] || status=1
done
exit $status
