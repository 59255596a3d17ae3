#!/usr/bin/env bash
# Installs what is missing, builds the program and the almanac, prepares the data, starts the data API and runs the program.
# The API stops when the program ends. Without a display the program runs on a virtual one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLIN_BUILD:-$root/build}
bash "$root/tools/install-deps.sh"
# Only what it runs: the program and the almanac (the tests, benchmarks and fuzzers are tools/test.sh's).
ZEPHLIN_TARGETS="zephlin almanac" bash "$root/tools/build.sh" "$build"

# Only the release folder build/ puts its programs into bin/; any other folder keeps them in <folder>/bin.
progs=$root/bin
[ "$(realpath -m "$build")" = "$(realpath -m "$root/build")" ] || progs=$build/bin

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

cd "$root"  # the almanac reads ../shared/data and writes build/data-cache from the project root
if [ -x "$progs/almanac" ]; then
  "$progs/almanac" prepare
  "$progs/almanac" standings
  "$progs/almanac" serve &
  pids+=($!)
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "run: no DISPLAY; starting a virtual one (Xvfb :77). Set DISPLAY to see the window."
  Xvfb :77 -noreset -screen 0 1024x768x24 >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=:77
  sleep 1
fi

cd "$root/bin"
status=0
"$progs/zephlin" || status=$?
exit $status
