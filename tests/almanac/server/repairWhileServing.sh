#!/usr/bin/env bash
# `almanac prepare` run on the cache a server is answering from, after event files, a roster and a game log were
# damaged: while it runs every answer is the intact document or a 503; once it ends the games are whole again
# without a restart, and the documents of the log (read at start-up) after the restart the log asks for.
# usage: repairWhileServing.sh ALMANAC SOURCE
set -u
TOOL=$1 SOURCE=$2
SCALE=${ZEPHLIN_WAIT_SCALE:-1}
WORK=$(mktemp -d /tmp/zephlin-repair-test.XXXXXX)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$WORK"/serve-*.out "$WORK/prepare.out"; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" | tail -20; done
  exit 1
}

# A source of the test's own: the tables, the logs and one season's event files, so that its cache is small.
mkdir -p "$WORK/src/retrosheet-events"
for a in lahman.tar.xz retrosheet-misc.tar.xz retrosheet-gamelogs.tar.xz; do ln -s "$SOURCE/$a" "$WORK/src/$a"; done
ln -s "$SOURCE/retrosheet-events/retrosheet-events-2004.tar.xz" "$WORK/src/retrosheet-events/"
CACHE=$WORK/cache
echo "preparing a cache of the test's own"
"$TOOL" prepare --source "$WORK/src" --cache "$CACHE" >"$WORK/prepare.out" 2>&1 || fail "the first prepare failed"

# shellcheck source=awaitServing.sh
. "$(dirname "$0")/awaitServing.sh"
# Starts a server on the test's cache; its port in PORT, its pid in PID.
start() {
  local out=$WORK/serve-$1.out
  "$TOOL" serve --port 0 --source "$WORK/src" --cache "$CACHE" >"$out" 2>&1 &
  PID=$!
  PIDS+=("$PID")
  await_serving "$out" "$PID" "server $1"
}
stop() {
  kill -TERM "$PID"
  wait "$PID" 2>/dev/null
}
# get NAME PATH: the status, the body in $WORK/body, the headers in $WORK/head.
get() {
  curl -s --max-time $((60 * SCALE)) -D "$WORK/head" -o "$WORK/body" -w '%{http_code}' "http://127.0.0.1:$PORT$1"
}

# Games of every file the damage touches, and of others, read before anything was damaged.
EVENTS=$CACHE/events/2004
GAMES=$(for f in 2004BOS.EVA 2004SLN.EVN 2004WS.EVE 2004NYA.EVA 2004SEA.EVA; do
  grep -m 3 -o '^id,[A-Z0-9]*' "$EVENTS/$f" | cut -d, -f2
done)
DOCS="/BOS1975.xml /BOS197504080.xml /BOS2004.xml"
start intact
mkdir -p "$WORK/ref"
for id in $GAMES; do DOCS="$DOCS /$id.xml"; done
for d in $DOCS; do
  code=$(get "$d")
  [ "$code" = 200 ] || fail "$d answered $code on the intact cache"
  cp "$WORK/body" "$WORK/ref/${d#/}"
done
for id in $GAMES; do grep -q '<playbyplay>' "$WORK/ref/$id.xml" || fail "$id has no play-by-play"; done

# A record line gone wrong while serving (an event file's checksum, written aside and renamed in as prepare
# writes the record): the season's games not yet made are refused from the next request on, and whole again once
# prepare has mended the line, with no restart (their bytes are held to a fresh server's on the repaired cache).
FRESH=$(for f in 2004SEA.EVA 2004NYA.EVA; do grep -o '^id,[A-Z0-9]*' "$EVENTS/$f" | sed -n '4,5p' | cut -d, -f2; done)
RECORD=$CACHE/.almanac-manifest
cp "$RECORD" "$WORK/ref/record"
# The checksum is the 16 hex digits before the path on the file's line.
awk -v rel=events/2004/2004SEA.EVA '{
  for (i = 2; i <= NF; i++)
    if ($i == rel)
      for (j = i - 1; j >= 1; j--)
        if (length($j) == 16 && $j ~ /^[0-9a-f]+$/) {
          c = substr($j, 16, 1)
          $j = substr($j, 1, 15) (c == "0" ? "1" : "0")
          break
        }
  print
}' "$RECORD" >"$RECORD.edit" && mv "$RECORD.edit" "$RECORD"
cmp -s "$RECORD" "$WORK/ref/record" && fail "the record line was not changed"
for id in $FRESH; do
  code=$(get "/$id.xml")
  [ "$code" = 503 ] || fail "$id answered $code once its season's record line was wrong"
done
"$TOOL" prepare --source "$WORK/src" --cache "$CACHE" >"$WORK/prepare.out" 2>&1 || fail "the prepare mending the record failed"
mkdir -p "$WORK/mended"
for id in $FRESH; do
  code=$(get "/$id.xml")
  [ "$code" = 200 ] || fail "$id answered $code once prepare had mended its season's record line"
  grep -q '<playbyplay>' "$WORK/body" || fail "$id: no play-by-play once the record was mended"
  cp "$WORK/body" "$WORK/mended/$id.xml"
done
stop

# The damage: a roster and a game log changed to the same size (a size that differs is repaired by serve's own
# start-up), and once the server answers an event file cut short.
sed -i '0,/,Ortiz,/s//,Ortez,/' "$EVENTS/BOS2004.ROS"
sed -i 's/^\("19750408","0","Tue","MIL","AL",1,"BOS","AL",1,\)2,5,/\19,5,/' "$CACHE/gamelog/GL1975.TXT"
cmp -s "$CACHE/gamelog/GL1975.TXT" <(tar -xJOf "$SOURCE/retrosheet-gamelogs.tar.xz" --wildcards '*GL1975.TXT') &&
  fail "the game log was not changed"

start damaged
grep -q "GL1975.TXT" "$WORK/serve-damaged.out" || fail "the changed game log is not named at start-up"
head -c 20000 "$EVENTS/2004BOS.EVA" >"$WORK/cut" && mv "$WORK/cut" "$EVENTS/2004BOS.EVA"
check() {  # check PATH STATUS: a 503 never kept, or the intact bytes
  local d=$1 code=$2
  if [ "$code" = 503 ]; then
    grep -qi '^cache-control: no-store' "$WORK/head" || fail "$d: a 503 that may be kept"
  elif [ "$code" = 200 ]; then
    cmp -s "$WORK/body" "$WORK/ref/${d#/}" || fail "$d: 200 with other bytes than the intact data's"
  else
    fail "$d answered $code"
  fi
}
for d in $DOCS; do
  code=$(get "$d")
  check "$d" "$code"
  case $d in /BOS1975.xml | /BOS197504080.xml | /BOS2004.xml) ;; *) [ "$code" = 503 ] || fail "$d: $code from a damaged season" ;; esac
done
[ "$(get /BOS1975.xml)" = 503 ] || fail "a document of the changed log was served"

echo "repairing while serving"
"$TOOL" prepare --source "$WORK/src" --cache "$CACHE" >"$WORK/prepare.out" 2>&1 &
REPAIR=$!
asked=0
while kill -0 "$REPAIR" 2>/dev/null; do
  for d in $DOCS; do
    code=$(get "$d")
    check "$d" "$code"
    asked=$((asked + 1))
  done
done
wait "$REPAIR" || fail "the repairing prepare failed"
grep -q "damaged" "$WORK/prepare.out" || fail "prepare found nothing to repair"
echo "asked $asked times while prepare ran"

for d in $DOCS; do
  code=$(get "$d")
  case $d in
    /BOS1975.xml | /BOS197504080.xml)
      [ "$code" = 503 ] || fail "$d: $code before the restart the changed log needs"
      ;;
    *)
      [ "$code" = 200 ] || fail "$d: $code once the event files were repaired"
      check "$d" "$code"
      ;;
  esac
done
grep -q "start serve again" "$WORK/serve-damaged.out" || fail "the log does not ask for a restart"
stop

start repaired
for d in $DOCS; do
  code=$(get "$d")
  [ "$code" = 200 ] || fail "$d: $code after the restart"
  check "$d" "$code"
done
for id in $FRESH; do
  [ "$(get "/$id.xml")" = 200 ] && cmp -s "$WORK/body" "$WORK/mended/$id.xml" ||
    fail "$id: a fresh server on the repaired cache does not answer as the mended one did"
done
stop
echo "1 passed, 0 failed"
