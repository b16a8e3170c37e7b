#!/usr/bin/env bash
# The fuzzing stage: builds the fuzz targets with clang++ and
# -fsanitize=fuzzer,address,undefined (in build/fuzz), then runs them side by side for a bounded
# time each, starting from the committed seed corpora (tests/fuzz/corpus/<target>). New inputs
# found go to build/fuzz/corpus/<target>, a failing input to build/fuzz/artifacts/.
# Usage: tests/fuzz/run.sh [seconds per target, default 50]
# Environment: VLIP_FUZZ_BUILD (the build folder, default build/fuzz).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-50}
build=${VLIP_FUZZ_BUILD:-$root/build/fuzz}
targets=(Header Join Settings CommandLine Checksum Sealed Par2)

mkdir -p "$build"
CXX=clang++ CC=clang cmake -S "$root" -B "$build" -G Ninja -DVLIP_FUZZ=ON -DVLIP_WERROR=ON \
  -DVLIP_SANITIZERS=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; echo "fuzz: configure failed"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" || { echo "fuzz: build failed"; exit 1; }

# The targets' files live on tmpfs when there is one: they write and remove files per input.
scratch_base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_base=/dev/shm
scratch=$(mktemp -d "$scratch_base/vlip-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"

for target in "${targets[@]}"; do
  mkdir -p "$build/corpus/$target" "$scratch/$target"
  ( cd "$scratch/$target" &&
    TMPDIR=$scratch/$target ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$build/$target.log" 2>&1
    echo $? >"$build/$target.status" ) &
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
  status=$(cat "$build/$target.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log" | tail -1)
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "fuzz $target: ${runs:-?} inputs, no failure"
  else
    failed=$((failed + 1))
    echo "fuzz $target: FAILED after ${runs:-?} inputs (log $build/$target.log)"
    grep -m1 -E "fuzz check failed|ERROR: (AddressSanitizer|libFuzzer)|runtime error" "$build/$target.log"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
