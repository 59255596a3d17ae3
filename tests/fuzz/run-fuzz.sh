#!/usr/bin/env bash
# Builds the fuzz targets of the document readers and of the request reader with clang (libFuzzer,
# AddressSanitizer, UBSan) and runs each for SECONDS (default 30). A crash stops the run with its input saved
# under ARTIFACTS; copy it into tests/fixtures/data/fuzz/<target>/ so that the replay tests keep it.
# Usage: tests/fuzz/run-fuzz.sh [SECONDS] [BUILD_DIR] [ARTIFACTS]
set -euo pipefail
seconds=${1:-30}
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$here/build-fuzz}
artifacts=${3:-$build/fuzz-artifacts}
targets=(teamList seasons schedule singleGame httpRequest)

echo "configuring the fuzz build in $build"
mkdir -p "$build"
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZEPHLIN_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j4 --target "${targets[@]/#/zephlinFuzz_}"

mkdir -p "$artifacts"
# One target a core: each fuzzer is a single process, so on two cores two run side by side at full speed.
fuzz_one() {
  local t=$1 corpus seeds
  corpus=$(mktemp -d)
  # The documents seed the readers of documents; the request reader has its own requests only.
  seeds=("$here/tests/fixtures/data/fuzz/$t")
  [ "$t" = httpRequest ] || seeds+=("$here/tests/fixtures/data/api")
  if ! "$build/tests/fuzz/zephlinFuzz_$t" -max_total_time="$seconds" -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$t-" "$corpus" "${seeds[@]}" 2> "$artifacts/$t.log"; then
    rm -rf "$corpus"
    return 1
  fi
  rm -rf "$corpus"
}
jobs=$(nproc 2>/dev/null || echo 2)
status=0
declare -A pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.5; done
  echo "fuzzing $t for ${seconds}s"
  fuzz_one "$t" &
  pids[$t]=$!
done
for t in "${targets[@]}"; do
  if ! wait "${pids[$t]}"; then
    echo "fuzz target $t failed; see $artifacts/$t.log and the input saved as $artifacts/$t-*"
    tail -n 40 "$artifacts/$t.log"
    status=1
  else
    echo "$t: $(grep -E "^(Done|stat::number_of_executed_units)" "$artifacts/$t.log" | tr '\n' ' ')"
  fi
done
exit $status
