#!/usr/bin/env bash
# Configures and builds the project: tools/build.sh [build-folder] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
# ZEPHLIN_JOBS sets the build's parallel jobs (default: every core).
jobs=${ZEPHLIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$root" -B "$build" "$@" >/dev/null
# ZEPHLIN_TARGETS limits the build to some targets (CI's thread-sanitizer pass builds only the thread tests).
targets=()
for t in ${ZEPHLIN_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$jobs" "${targets[@]}"
