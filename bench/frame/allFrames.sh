#!/usr/bin/env bash
# Frame cost (main-thread CPU ms per frame: p50, p95, p99) of all twelve sub-views in their busiest moment, one
# benchmark process per scenario, pinned to two cores as CI's machine has them.
# bench/frame/allFrames.sh [build-folder] [frames]; each benchmark process starts a data API of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
frames=${2:-600}
cores=${ZEPHLIN_BENCH_CORES:-0,1}
for b in frameBench singleGameBench; do
  if [[ ! -x $build/bench/$b ]]; then
    echo "allFrames: $build/bench/$b is missing; build it first (cmake --build $build -j4 --target $b)" >&2
    exit 1
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen

# scenario, then the sub-view it shows
scenarios=(
  "cards|teams: cards, scrolled"
  "grid|teams: grid, laid out again"
  "map|teams: map, zoomed and flung"
  "season-cards-scroll|seasons: cards, scrolled"
  "season-cards-scrub|seasons: cards, timeline scrubbed"
  "season-list-scrub|seasons: list, timeline scrubbed"
  "season-radar-scrub|seasons: radar, timeline scrubbed"
  "game-cards-scrub|games: cards, timeline scrubbed"
  "scrub|games: standings list, scrubbed"
  "bubbles|games: bubbles falling"
  "bubble-drag|games: bubble dragged"
)
rows=()
for entry in "${scenarios[@]}"; do
  name=${entry%%|*}
  echo "allFrames: $name..." >&2
  if ! (cd "$root" && taskset -c "$cores" "$build/bench/frameBench" "$frames" --scenario "$name") \
    >"$out/$name.txt" 2>"$out/$name.err"; then
    echo "allFrames: frameBench --scenario $name failed:" >&2
    cat "$out/$name.err" >&2
    exit 1
  fi
  rows+=("${entry#*|}|$(grep "^frame/$name " "$out/$name.txt")")
done

echo "allFrames: single game..." >&2
if ! (cd "$root" && taskset -c "$cores" "$build/bench/singleGameBench" "$frames" --no-loads) \
  >"$out/single.txt" 2>"$out/single.err"; then
  echo "allFrames: singleGameBench failed:" >&2
  cat "$out/single.err" >&2
  exit 1
fi
single=(
  "19-innings-turning|single game: normal, finger turned round the ring (19 innings)"
  "19-innings-batter|single game: players, batter held (19 innings)"
  "19-innings-pitcher|single game: players, pitcher held (19 innings)"
  "19-innings-playing|single game: replay playing (19 innings)"
  "replay-running|single game: replay playing (World Series game)"
)
for entry in "${single[@]}"; do
  rows+=("${entry#*|}|$(grep "^frame/${entry%%|*} " "$out/single.txt")")
done

# measured lines: name runs mean median p95 p99 [peak]
printf '%-62s %8s %8s %8s\n' "sub-view, busiest moment (CPU ms/frame, $frames frames)" p50 p95 p99
for r in "${rows[@]}"; do
  label=${r%%|*}
  read -r _ _ _ p50 p95 p99 _ <<<"${r#*|}"
  printf '%-62s %8s %8s %8s\n' "$label" "$p50" "$p95" "$p99"
done
