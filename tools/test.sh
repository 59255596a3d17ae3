#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: tools/test.sh [build-folder] [ctest arguments...]
# ZEPHLIN_CMAKE_ARGS passes extra configure arguments (for example -DZEPHLIN_SANITIZE=address,undefined).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
bash "$root/tools/install-deps.sh" test
# shellcheck disable=SC2086
bash "$root/tools/build.sh" "$build" ${ZEPHLIN_CMAKE_ARGS:-}
# ZEPHLIN_JOBS sets the parallel jobs of the build and of ctest (default: every core).
jobs=${ZEPHLIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
cd "$build"
ctest --output-on-failure -j"$jobs" "$@"
