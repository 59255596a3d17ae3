#!/usr/bin/env bash
# The cache tier as a user starts it: two almanac processes behind nginx on a port the system picks. A repeated
# document is a cache hit with the very bytes of the almanac, whatever query follows it; a 503 of a damaged event
# file or game log comes from one almanac, reaches the client as it is and is never kept (the same document is
# right once the file is, then kept); every document still loads with one process killed, the start-up errors say
# what to do, and SIGTERM leaves nothing behind. Then a tier whose almanacs listen on ::1 serves too.
# usage: cacheTier.sh SERVE_BEHIND_CACHE ALMANAC SOURCE CACHE WORK_PARENT
set -u
TIER=$1 ALMANAC=$2 SOURCE=$3 CACHE=$4 PARENT=$5
mkdir -p "$PARENT"
WORK=$(mktemp -d "$PARENT/cache-tier-test.XXXXXX")
TIER_PID=""
cleanup() {
  [ -n "$TIER_PID" ] && kill -TERM "$TIER_PID" 2>/dev/null && wait "$TIER_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT
FAILS=0
fail() {
  echo "FAIL: $*"
  FAILS=$((FAILS + 1))
}
TIER_LOG="$WORK/tier.log"
fatal() {
  echo "FAIL: $*"
  [ -f "$TIER_LOG" ] && sed 's/^/  tier: /' "$TIER_LOG"
  exit 1
}
# "status cache-status" of a GET, the body into $WORK/body.
get() {
  curl -s -o "$WORK/body" -w '%{http_code} %header{x-cache-status}' --max-time 60 "$@"
}
# Whether process PID has ended within TENTHS tenths of a second: ends_within PID TENTHS.
ends_within() {
  local _
  for _ in $(seq 1 "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$1" 2>/dev/null
}

# The almanacs read a copy of the data folder, so that its files can be damaged. Links cost no space; the
# records are real copies, so that nothing the almanac writes reaches the original.
cp -al "$CACHE" "$WORK/cache" 2>/dev/null || cp -a "$CACHE" "$WORK/cache" || fatal "cannot copy $CACHE"
for f in "$WORK/cache"/.almanac-* "$WORK/cache/.lock"; do
  [ -f "$f" ] && cp --remove-destination "$CACHE/${f##*/}" "$f"
done

# Changes one line of a file of the copy, keeping its size: damage FILE AFTER MATCH OLD NEW replaces the text OLD
# by NEW in the first line matching MATCH at or after the first line matching AFTER. The intact file is kept in
# $WORK/intact; the damaged one is renamed into place, never written through a link to the build's own data.
damage() {
  local path="$WORK/cache/$1"
  cp "$path" "$WORK/intact"
  awk -v after="$2" -v match_="$3" -v old="$4" -v new="$5" '
    $0 ~ after {armed = 1}
    armed && !done && $0 ~ match_ && (i = index($0, old)) {
      $0 = substr($0, 1, i - 1) new substr($0, i + length(old)); done = 1
    }
    {print}' "$WORK/intact" >"$WORK/damaged"
  cmp -s "$WORK/intact" "$WORK/damaged" && fatal "the fixture found nothing to change in $1"
  [ "$(stat -c %s "$WORK/intact")" = "$(stat -c %s "$WORK/damaged")" ] || fatal "the damaged $1 changed size"
  mv "$WORK/damaged" "$path"
}
# Starts the tier on a free port and reads what it prints: start_tier LOG COUNT [serve options...] sets TIER_PID,
# PORT, BASE, the almanacs' PIDS and DIRECT URLs, NGINX_PID and the run folder RUN.
start_tier() {
  local count=$2 _
  TIER_LOG=$1
  shift 2
  ALMANAC="$ALMANAC" bash "$TIER" 0 "$count" "$@" >"$TIER_LOG" 2>&1 &
  TIER_PID=$!
  PORT=""
  for _ in $(seq 1 3000); do
    PORT=$(sed -n 's|^serving http://127.0.0.1:\([0-9]*\)/ through nginx.*|\1|p' "$TIER_LOG")
    [ -n "$PORT" ] && break
    kill -0 "$TIER_PID" 2>/dev/null || fatal "the cache tier ended before serving"
    sleep 0.1
  done
  [ -n "$PORT" ] || fatal "the cache tier printed no 'serving' line within 300 s"
  BASE="http://127.0.0.1:$PORT"
  mapfile -t PIDS < <(sed -n "s|^almanac [0-9]* of $count: pid \([0-9]*\) serving .*|\1|p" "$TIER_LOG")
  mapfile -t DIRECT < <(sed -n "s|^almanac [0-9]* of $count: pid [0-9]* serving \(http://[^ ]*\)\$|\1|p" "$TIER_LOG")
  NGINX_PID=$(sed -n 's|^serving .* through nginx (pid \([0-9]*\),.*|\1|p' "$TIER_LOG")
  RUN=$(sed -n 's|^starting .* (run folder \(.*\))$|\1|p' "$TIER_LOG")
  if [ ${#PIDS[@]} != "$count" ] || [ ${#DIRECT[@]} != "$count" ] || [ -z "$NGINX_PID" ] || [ ! -d "$RUN" ]; then
    fatal "the tier's log does not name its $count almanacs, nginx and its run folder"
  fi
}
# SIGTERM stops nginx and the almanacs left, removes the run folder and ends with 0.
stop_tier() {
  local p status
  kill -TERM "$TIER_PID"
  ends_within "$TIER_PID" 300 || fatal "the tier still runs 30 s after SIGTERM"
  wait "$TIER_PID"
  status=$?
  TIER_PID=""
  [ "$status" = 0 ] || fail "the tier ended with $status after SIGTERM"
  for p in "${PIDS[@]}" "$NGINX_PID"; do
    kill -0 "$p" 2>/dev/null && fail "process $p still runs after the tier stopped"
  done
  [ -d "$RUN" ] && fail "the run folder $RUN is left behind"
  curl -s -o /dev/null --max-time 5 "$BASE/NYA.xml" && fail "port $PORT still answers after the tier stopped"
}

# A 1975 score, from 2 to 9.
damage "gamelog/GL1975.TXT" '^' '^"19750408","0","Tue","MIL"' ',1,2,5,' ',1,9,5,'

start_tier "$WORK/tier.log" 2 --source "$SOURCE" --cache "$WORK/cache" --threads 1

# A repeated document is kept: a miss, then hits with the almanac's own bytes and validators (the Diamondbacks
# played no game of the damaged 1975 log).
r=$(get "$BASE/ARI.xml")
[ "$r" = "200 MISS" ] || fail "the first ARI.xml answered '$r', not '200 MISS'"
r=$(get "$BASE/ARI.xml")
[ "$r" = "200 HIT" ] || fail "a repeated ARI.xml answered '$r', not '200 HIT'"
cp "$WORK/body" "$WORK/cached"
curl -sf -o "$WORK/direct" "${DIRECT[1]}ARI.xml" || fail "the second almanac did not answer ARI.xml itself"
cmp -s "$WORK/cached" "$WORK/direct" || fail "the kept ARI.xml differs from the almanac's"
etag=$(curl -s -D - -o /dev/null "$BASE/ARI.xml" | tr -d '\r' | sed -n 's/^[Ee][Tt][Aa][Gg]: //p')
[ -n "$etag" ] || fail "the kept ARI.xml carries no ETag"
r=$(get -H "If-None-Match: $etag" "$BASE/ARI.xml")
[ "$r" = "304 HIT" ] || fail "ARI.xml with its ETag answered '$r', not '304 HIT'"

# The almanac ignores the query, so the cache does too: a new query is no way past it. A document first asked for
# with a query, or with a doubled slash, is kept under its path, and the almanac was asked for that path (it
# answers 400 to a doubled slash).
QUERIES=(
  # what follows $BASE | cache status
  "/ARI.xml?1|HIT"
  "/ARI.xml?2|HIT"
  "/BOS2004.xml?first|MISS"
  "/BOS2004.xml|HIT"
  "/BOS2004.xml?a=1&b=2|HIT"
  "//CHN2004.xml?x|MISS"
  "/CHN2004.xml|HIT"
)
for row in "${QUERIES[@]}"; do
  IFS='|' read -r target want <<<"$row"
  r=$(get "$BASE$target")
  [ "$r" = "200 $want" ] || fail "$target answered '$r', not '200 $want'"
  doc=${target%%\?*}
  curl -sf -o "$WORK/direct" "${DIRECT[1]}${doc##*/}" || fail "the second almanac did not answer ${doc##*/} itself"
  cmp -s "$WORK/body" "$WORK/direct" || fail "$target differs from the almanac's ${doc##*/}"
done

# A damaged document's 503: one request reaches one almanac (each prints a "not served" line for it before it
# answers, so the lines are in its log once nginx has answered), and the client gets it as the almanac made it,
# with no-store and Retry-After. Never kept: answers_503 KEY WHAT checks one request.
answers_503() {
  local key=$1 what=$2 before after r
  before=$(cat "$RUN"/almanac-*.log | grep -cF "almanac: /$key.xml not served: ")
  r=$(get -D "$WORK/headers" "$BASE/$key.xml")
  after=$(cat "$RUN"/almanac-*.log | grep -cF "almanac: /$key.xml not served: ")
  [ "${r%% *}" = 503 ] || fail "$what answered '$r', not 503"
  [ "${r#* }" = HIT ] && fail "$what came from the cache"
  [ $((after - before)) = 1 ] || fail "$what reached $((after - before)) almanacs, not one"
  tr -d '\r' <"$WORK/headers" | grep -qix 'cache-control: no-store' || fail "$what carries no 'Cache-Control: no-store'"
  tr -d '\r' <"$WORK/headers" | grep -qi '^retry-after: [0-9]' || fail "$what carries no Retry-After"
}

# A damaged event file, changed after start-up and of the same size (a count of the 2004 World Series' fourth
# game): each almanac asked answers 503, nginx keeps none, so the document is right as soon as the file is, and
# only then kept.
damage "events/2004/2004WS.EVE" '^id,SLN200410270' '^play,1,0,[a-z0-9]*,21,' ',21,' ',30,'
for attempt in first second; do
  answers_503 SLN200410270 "the $attempt request for SLN200410270.xml with its event file damaged"
done
mv "$WORK/intact" "$WORK/cache/events/2004/2004WS.EVE"
r=$(get "$BASE/SLN200410270.xml")
[ "$r" = "200 MISS" ] || fail "SLN200410270.xml with its event file repaired answered '$r', not '200 MISS'"
grep -q '<game' "$WORK/body" || fail "SLN200410270.xml with its event file repaired holds no game"
r=$(get "$BASE/SLN200410270.xml")
[ "$r" = "200 HIT" ] || fail "a repeated SLN200410270.xml answered '$r', not '200 HIT'"

# The game log damaged before start-up: what may be made from it answers 503 (the year's games and seasons, the
# clubs that played that year), and is never kept either.
for key in BOS197504080 BOS1975 BOS; do
  for attempt in first second; do
    answers_503 "$key" "the $attempt request for $key.xml with its game log damaged"
  done
done

# One almanac killed: every document still loads, from the other one (none of these was asked for before, and
# none draws on 1975's log).
kill -KILL "${PIDS[0]}"
ends_within "${PIDS[0]}" 100 || fatal "the first almanac (pid ${PIDS[0]}) outlived SIGKILL"
SAMPLE=(COL TBA SEA FLO NYA1927 CLE1927 BOS1990 CHN2023 LAN1988 NYN2000
  CLE192704120 BOS199004090 CHN202303300 BOS200410230)
for key in "${SAMPLE[@]}"; do
  r=$(get "$BASE/$key.xml")
  [ "$r" = "200 MISS" ] || fail "$key.xml with one almanac killed answered '$r', not '200 MISS'"
  grep -q '<' "$WORK/body" || fail "$key.xml with one almanac killed is empty"
done
grep -q "Connection refused" "$RUN/error.log" || fail "nginx never tried the killed almanac (no refused connection logged)"

# Start-up errors name what is wrong and what to do; none of them leaves a process or folder behind.
ERRORS=(
  # status | environment | arguments | what the message must say
  "1|ALMANAC=$ALMANAC|$PORT 2|port $PORT is taken"
  "1|ALMANAC=$ALMANAC NGINX=$WORK/no-nginx|0 2|nginx is missing: install it"
  "1|ALMANAC=$WORK/no-almanac|0 2|build first"
  "1|ALMANAC=$ALMANAC|0 1 --source $WORK/no-data --cache $WORK/no-cache|pass --source DIR"
  "2|ALMANAC=$ALMANAC|0|usage: "
  "2|ALMANAC=$ALMANAC|0 none|usage: "
  "1|ALMANAC=$ALMANAC|80 2|pick one from 1024 up"
)
mkdir -p "$WORK/tmp"
for row in "${ERRORS[@]}"; do
  IFS='|' read -r want env args says <<<"$row"
  # shellcheck disable=SC2086
  env TMPDIR="$WORK/tmp" $env timeout 120 bash "$TIER" $args >"$WORK/error.out" 2>&1
  status=$?
  [ "$status" = "$want" ] || fail "'$args' ($env) ended with $status, not $want: $(cat "$WORK/error.out")"
  grep -qF "$says" "$WORK/error.out" || fail "'$args' ($env) did not say '$says': $(cat "$WORK/error.out")"
  [ -z "$(ls -A "$WORK/tmp")" ] || fail "'$args' ($env) left a run folder behind: $(ls "$WORK/tmp")"
done

stop_tier

# --host ::1: the almanacs listen on the IPv6 loopback, nginx reaches them there, and a document loads through it.
if ! grep -q '^0\{31\}1 .* lo$' /proc/net/if_inet6 2>/dev/null; then
  fail "this machine has no IPv6 loopback (::1 on lo), which the tier with --host ::1 needs"
else
  start_tier "$WORK/tier6.log" 1 --host ::1 --source "$SOURCE" --cache "$WORK/cache" --threads 1
  [[ "${DIRECT[0]}" =~ ^http://\[::1\]:[0-9]+/$ ]] || fail "the almanac started with --host ::1 serves ${DIRECT[0]}"
  r=$(get "$BASE/ARI.xml")
  [ "$r" = "200 MISS" ] || fail "ARI.xml from an almanac on ::1 answered '$r', not '200 MISS'"
  curl -gsf -o "$WORK/direct" "${DIRECT[0]}ARI.xml" || fail "the almanac on ::1 did not answer ARI.xml itself"
  cmp -s "$WORK/body" "$WORK/direct" || fail "ARI.xml through the tier differs from the almanac's on ::1"
  stop_tier
fi

if [ "$FAILS" -gt 0 ]; then
  for log in "$WORK"/tier*.log; do sed "s|^|  ${log##*/}: |" "$log"; done
  exit 1
fi
echo "the cache tier: hits whatever the query, one almanac per 503, failover, start-up errors, SIGTERM and --host ::1 all as expected"
