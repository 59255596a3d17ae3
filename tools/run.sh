#!/usr/bin/env bash
# Installs what is missing, builds the program and the almanac, prepares the data, starts the data API and runs
# the program: tools/run.sh. The API stops when the program ends. Without a display the program runs on a
# virtual one. ZEPHLIN_BUILD names another build folder; ZEPHLIN_JOBS limits the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPHLIN_BUILD:-$root/build}
bash "$root/tools/install-deps.sh"
# Only what it runs: the program and the almanac (the tests, benchmarks and fuzzers are tools/test.sh's).
ZEPHLIN_TARGETS="zephlin almanac" bash "$root/tools/build.sh" "$build"

# Only the release folder build/ puts its programs into bin/; any other folder keeps them in <folder>/bin.
progs=$root/bin
[ "$(realpath -m "$build")" = "$(realpath -m "$root/build")" ] || progs=$build/bin
cache=$build/data-cache

pids=()
# shellcheck disable=SC2317  # called by the trap, which shellcheck 0.9 does not follow
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# The address the program was built to fetch from; a data API on this machine is started there.
url=$(sed -n 's/^ZEPHLIN_BASE_URL:STRING=//p' "$build/CMakeCache.txt")
hostport=${url#*://}
hostport=${hostport%%/*}
host=${hostport%:*}
port=${hostport##*:}

cd "$root" # the almanac reads ../shared/data and writes the build folder's data cache from the project root
if [ "$host" = "127.0.0.1" ] || [ "$host" = "localhost" ]; then
  "$progs/almanac" prepare --cache "$cache" ||
    { echo "run: the data could not be prepared; the public data bundle must be at $root/../shared/data" >&2; exit 1; }
  "$progs/almanac" standings --cache "$cache"
  log=$build/data-api.log
  "$progs/almanac" serve --port "$port" --cache "$cache" >"$log" 2>&1 &
  api=$!
  pids+=("$api")
  echo "run: starting the data API on $url (its log: $log)"
  # It serves once its data is read; the serving line says so. A start that ends early says why in its log.
  for ((i = 0; ; ++i)); do
    grep -q '^serving http' "$log" && break
    if ! kill -0 "$api" 2>/dev/null; then
      echo "run: the data API could not start:" >&2
      tail -3 "$log" >&2
      if grep -q 'another server running' "$log"; then
        echo "run: port $port is taken (see: ss -ltnp 'sport = :$port'); stop what listens there, or configure" \
          "another address with: cmake -S $root -B $build -DZEPHLIN_BASE_URL=http://127.0.0.1:OTHER_PORT/" >&2
      fi
      exit 1
    fi
    ((i % 50 == 49)) && echo "run: still reading the data ($((i / 10 + 1)) s)"
    ((i < 3000)) || { echo "run: the data API did not serve within 5 minutes; see $log" >&2; exit 1; }
    sleep 0.1
  done
  echo "run: $(grep -m1 '^serving http' "$log")"
else
  echo "run: the program fetches from $url; no data API is started here"
fi

if [ -z "${DISPLAY:-}" ]; then
  # The X server picks a free display and names it on descriptor 3.
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t 60 display <"$fifo" || { echo "run: the virtual display (Xvfb) did not start" >&2; exit 1; }
  rm -f "$fifo"
  export DISPLAY=:$display
  echo "run: no DISPLAY; the program runs on a virtual one ($DISPLAY). Set DISPLAY to see the window."
fi

cd "$root/bin"
status=0
"$progs/zephlin" || status=$?
exit $status
