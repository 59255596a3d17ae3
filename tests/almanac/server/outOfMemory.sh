#!/usr/bin/env bash
# Out of memory is a message and status 1, never an abort: serve's start-up, standings and prepare under
# address-space limits from almost nothing to enough, each ending 0 (serve: serving, then stopped by SIGTERM) or
# 1 with a message that names memory, and none through the last resort that cleans nothing up. A prepare cut
# short this way leaves a cache that one prepare with room finishes.
# usage: outOfMemory.sh ALMANAC SOURCE CACHE  (CACHE: prepared)
set -u
TOOL=$1 SOURCE=$2 CACHE=$3
SCALE=${ZEPHLIN_WAIT_SCALE:-1}
# From barely enough to start to plenty, closely where each command's own steps run out on 8 cores (threads take
# address space for their stacks and allocator arenas, so the steps move with the number of cores): standings'
# workers near 80-105 MB, prepare's readers of what tar unpacked near 100-125 MB.
STANDINGS_LIMITS=${ZEPHLIN_OOM_LIMITS:-12 16 32 48 64 76 84 88 92 96 100 104 128 200}
PREPARE_LIMITS=${ZEPHLIN_OOM_LIMITS:-12 16 32 48 64 72 96 104 108 112 116 120 124 200}
SERVE_LIMITS=${ZEPHLIN_OOM_LIMITS:-12 16 32 48 64 80 96 112 128 200}
WORK=$(mktemp -d /tmp/zephlin-out-of-memory.XXXXXX)
PID=""
cleanup() {
  [ -n "$PID" ] && kill -KILL "$PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
command -v prlimit >/dev/null || { echo "FAIL: prlimit (util-linux) is needed"; exit 1; }
failures=0

# judge WHAT MB STATUS ERRFILE: 0, or 1 with a message naming memory.
judge() {
  local what=$1 mb=$2 status=$3 err=$4 why=""
  if [ "$status" -gt 128 ]; then
    why="ended by signal $((status - 128))"
  elif [ "$status" = 1 ]; then
    grep -qi 'memory' "$err" || why="status 1 without a word of memory"
  elif [ "$status" != 0 ]; then
    why="status $status"
  fi
  # The last resort's mark: nothing was cleaned up.
  grep -q 'terminate called\|not caught where it happened' "$err" && why="${why:+$why; }not caught where it ran out"
  if [ -n "$why" ]; then
    echo "FAIL: $what at $mb MB: $why"
    sed 's/^/  stderr: /' "$err" | tail -n 8
    failures=$((failures + 1))
  fi
  printf '%-9s %4s MB: %s\n' "$what" "$mb" "$status"
}

for mb in $STANDINGS_LIMITS; do
  prlimit --as=$((mb << 20)) "$TOOL" standings --source "$SOURCE" --cache "$CACHE" --out "$WORK/out" \
    >"$WORK/standings.out" 2>"$WORK/standings.err"
  judge standings "$mb" $? "$WORK/standings.err"
done

for mb in $PREPARE_LIMITS; do
  rm -rf "$WORK/fresh"
  prlimit --as=$((mb << 20)) "$TOOL" prepare --source "$SOURCE" --cache "$WORK/fresh" \
    >"$WORK/prepare.out" 2>"$WORK/prepare.err"
  status=$?
  judge prepare "$mb" "$status" "$WORK/prepare.err"
  # The last one cut short in our own code, else in tar, is finished below.
  if [ "$status" = 1 ] && { ! [ -d "$WORK/cut" ] || grep -q '^almanac: out of memory' "$WORK/prepare.err"; }; then
    rm -rf "$WORK/cut"
    mv "$WORK/fresh" "$WORK/cut"
  fi
done

for mb in $SERVE_LIMITS; do
  # A log of its own: the last one's serving line is not this one's.
  out=$WORK/serve-$mb.out err=$WORK/serve-$mb.err
  prlimit --as=$((mb << 20)) "$TOOL" serve --port 0 --source "$SOURCE" --cache "$CACHE" >"$out" 2>"$err" &
  PID=$!
  for _ in $(seq 1 $((1800 * SCALE))); do
    grep -qs '^serving http' "$out" && break
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  # Serving with room: stopped as the operator stops it.
  grep -qs '^serving http' "$out" && kill -TERM "$PID" 2>/dev/null
  wait "$PID"
  status=$?
  PID=""
  judge serve "$mb" "$status" "$err"
done

# Whatever a cut-short prepare left, one with room finishes it, and the next finds it whole.
if [ -d "$WORK/cut" ]; then
  "$TOOL" prepare --source "$SOURCE" --cache "$WORK/cut" >"$WORK/prepare.out" 2>&1 ||
    { echo "FAIL: prepare with room after one cut short:"; sed 's/^/  /' "$WORK/prepare.out"; exit 1; }
  "$TOOL" prepare --source "$SOURCE" --cache "$WORK/cut" >"$WORK/again.out" 2>&1
  grep -q 'is up to date' "$WORK/again.out" ||
    { echo "FAIL: the cache prepared after one cut short is not whole:"; sed 's/^/  /' "$WORK/again.out"; exit 1; }
fi

[ "$failures" = 0 ] || exit 1
echo "no aborts"
