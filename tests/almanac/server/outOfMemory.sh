#!/usr/bin/env bash
# Out of memory is a message and status 1, never an abort: serve's start-up, standings and prepare under
# address-space limits from almost nothing to enough, each ending 0 (serve: serving, then stopped by SIGTERM) or
# 1 with a message that names memory. Prepares cut short this way leave a cache one prepare with room finishes.
# usage: outOfMemory.sh ALMANAC SOURCE CACHE  (CACHE: prepared)
set -u
TOOL=$1 SOURCE=$2 CACHE=$3
SCALE=${ZEPHLIN_WAIT_SCALE:-1}
LIMITS=${ZEPHLIN_OOM_LIMITS:-8 12 16 24 40 60 80 120 200}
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
  grep -q 'terminate called' "$err" && why="${why:+$why; }terminated"
  if [ -n "$why" ]; then
    echo "FAIL: $what at $mb MB: $why"
    sed 's/^/  stderr: /' "$err" | tail -n 8
    failures=$((failures + 1))
  fi
  printf '%-9s %4s MB: %s\n' "$what" "$mb" "$status"
}

for mb in $LIMITS; do
  as=$((mb * 1024 * 1024))
  prlimit --as=$as "$TOOL" standings --source "$SOURCE" --cache "$CACHE" --out "$WORK/out" \
    >"$WORK/standings.out" 2>"$WORK/standings.err"
  judge standings "$mb" $? "$WORK/standings.err"

  prlimit --as=$as "$TOOL" prepare --source "$SOURCE" --cache "$WORK/fresh" >"$WORK/prepare.out" 2>"$WORK/prepare.err"
  judge prepare "$mb" $? "$WORK/prepare.err"

  prlimit --as=$as "$TOOL" serve --port 0 --source "$SOURCE" --cache "$CACHE" \
    >"$WORK/serve.out" 2>"$WORK/serve.err" &
  PID=$!
  for _ in $(seq 1 $((1800 * SCALE))); do
    grep -q '^serving http' "$WORK/serve.out" && break
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  # Serving with room: stopped as the operator stops it.
  grep -q '^serving http' "$WORK/serve.out" && kill -TERM "$PID"
  wait "$PID"
  status=$?
  PID=""
  judge serve "$mb" "$status" "$WORK/serve.err"
done

# Whatever the cut-short prepares left, one with room finishes it, and the next finds it whole.
"$TOOL" prepare --source "$SOURCE" --cache "$WORK/fresh" >"$WORK/prepare.out" 2>&1 ||
  { echo "FAIL: prepare with room after the cut-short ones:"; sed 's/^/  /' "$WORK/prepare.out"; exit 1; }
"$TOOL" prepare --source "$SOURCE" --cache "$WORK/fresh" >"$WORK/again.out" 2>&1
grep -q 'is up to date' "$WORK/again.out" ||
  { echo "FAIL: the cache prepared after the cut-short ones is not whole:"; sed 's/^/  /' "$WORK/again.out"; exit 1; }

[ "$failures" = 0 ] || exit 1
echo "no aborts"
