#!/usr/bin/env bash
# Benchmark of the data API: wrk against `almanac serve`, against nginx serving the very same documents as static
# files (the physical limit), and through the cache tier (tools/serve-behind-cache.sh: nginx's proxy cache in front
# of almanac processes), all on the loopback interface and side by side: every run asks each of them in turn for
# each document at each level, and the table is the median of the runs. Requests per second and p99 per document
# at 1, 32, 512 and 2,048 keep-alive connections, a new client's latency while the busiest levels run, the
# machine's state (cores, load average, pinning), and the server's resident memory over two passes over every
# game. Also times `prepare`, `standings` and the server's start-up.
#
# usage: bench/almanac/server/run.sh            (from the project root, after a build)
# knobs: RUNS=3 DURATION=3s LEVELS="1 32 512 2048" WRK_THREADS=2 PORT=18700 PASSES=2 (0: no memory passes)
#        DOCS="NYA BOS2004 BOS200410230" TARGETS="almanac nginx cache" CACHE_PROCS=2 (almanacs behind the cache)
#        GAME_LIMIT=N: the passes over the first N games only; SKIP_STEPS=1: no prepare/standings timing
#        SERVER_CPUS=0,1 WRK_CPUS=2,3: pin the servers and wrk to cores (taskset); unset: every core
#        MEMORY=512: the server's --memory ceiling in MB
#        NGINX_NOPUSH=off: nginx's tcp_nopush (on holds back small answers on loopback for 40 ms)
#        BASELINE_ALMANAC=/path/to/almanac: another build beside this one, as the target "landed" (on PORT+2);
#        BASELINE_CACHE=DIR: its own cache, prepared by itself, when it does not read this one's (default CACHE)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
cd "$ROOT"
TOOL=${ALMANAC:-$ROOT/bin/almanac}
SOURCE="${SOURCE:-$ROOT/../shared/data}"
CACHE="${CACHE:-$ROOT/build/data-cache}"
RUNS="${RUNS:-3}"
DURATION="${DURATION:-3s}"
LEVELS="${LEVELS:-1 32 512 2048}"
read -r -a KEYS <<<"${DOCS:-NYA BOS2004 BOS200410230}"
BASELINE="${BASELINE_ALMANAC:-}"
BASELINE_CACHE="${BASELINE_CACHE:-$CACHE}"
TARGETS="${TARGETS:-almanac${BASELINE:+ landed} nginx cache}"
CACHE_PROCS="${CACHE_PROCS:-2}"
WRK_THREADS="${WRK_THREADS:-2}"
PASSES="${PASSES:-2}"
MEMORY="${MEMORY:-512}"
SERVER_CPUS="${SERVER_CPUS:-}"
WRK_CPUS="${WRK_CPUS:-}"
SERVER_PIN=()
WRK_PIN=()
[ -n "$SERVER_CPUS" ] && SERVER_PIN=(taskset -c "$SERVER_CPUS")
[ -n "$WRK_CPUS" ] && WRK_PIN=(taskset -c "$WRK_CPUS")
if [ -n "$SERVER_CPUS" ]; then
  WORKERS="${WORKERS:-$(echo "$SERVER_CPUS" | tr ',' '\n' | wc -l)}"
else
  WORKERS="${WORKERS:-$(nproc)}"
fi
PORT="${PORT:-18700}"
NGINX_NOPUSH="${NGINX_NOPUSH:-off}"
NGINX_PORT=$((PORT + 1))
BASELINE_PORT=$((PORT + 2))

for tool in wrk nginx curl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install wrk nginx-light curl time)"; exit 1; }
done
[ -x "$TOOL" ] || { echo "bench: build first: $TOOL is missing"; exit 1; }
if [[ " $TARGETS " == *" landed "* ]]; then
  [ -x "$BASELINE" ] || { echo "bench: the target landed needs BASELINE_ALMANAC=/path/to/almanac"; exit 1; }
fi
# 2,048 connections on each side, and wrk's own.
ulimit -n "$(ulimit -Hn)"

WORK="$(mktemp -d /tmp/zephlin-bench.XXXXXX)"
SERVER_PID=""
BASELINE_PID=""
NGINX_PID=""
TIER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  [ -n "$BASELINE_PID" ] && kill "$BASELINE_PID" 2>/dev/null && wait "$BASELINE_PID" 2>/dev/null || true
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null || true
  [ -n "$TIER_PID" ] && kill "$TIER_PID" 2>/dev/null && wait "$TIER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# "elapsed seconds, peak MB" of a command, from GNU time.
measure() {
  local log="$WORK/time.log"
  /usr/bin/time -f "%e %M" -o "$log" "$@" >"$WORK/cmd.out" 2>&1 || { cat "$WORK/cmd.out"; exit 1; }
  awk '{printf "%.1f s, %.0f MB peak", $1, $2/1024}' "$log"
}

# The machine's state: the figures mean little on a busy machine without it.
machine() {
  echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)${SERVER_CPUS:+, servers on cores $SERVER_CPUS}${WRK_CPUS:+, wrk on cores $WRK_CPUS}"
}
echo "== machine: $(machine); $(uname -sr)"
echo "== data steps"
if [ -z "${SKIP_STEPS:-}" ]; then
  echo "prepare (fresh cache):   $(measure "$TOOL" prepare --source "$SOURCE" --cache "$WORK/cache")"
  rm -rf "$WORK/cache"
  "$TOOL" prepare --source "$SOURCE" --cache "$CACHE" >/dev/null
  echo "prepare (already done):  $(measure "$TOOL" prepare --source "$SOURCE" --cache "$CACHE")"
  echo "standings (1871-2024):   $(measure "$TOOL" standings --source "$SOURCE" --cache "$CACHE" --out "$WORK/out")"
fi
if [ -n "$BASELINE" ] && [ "$BASELINE_CACHE" != "$CACHE" ]; then
  echo "prepare (landed's cache): $(measure "$BASELINE" prepare --source "$SOURCE" --cache "$BASELINE_CACHE")"
fi

# Starts TOOL serving on PORT from CACHE as NAME and waits for its first answer; sets STARTED_PID.
startServer() {
  local name=$1 tool=$2 port=$3 cache=$4 start ready
  start=$(date +%s.%N)
  "${SERVER_PIN[@]}" "$tool" serve --port "$port" --threads "$WORKERS" --memory "$MEMORY" --source "$SOURCE" \
    --cache "$cache" >"$WORK/$name.log" 2>&1 &
  STARTED_PID=$!
  for _ in $(seq 1 600); do
    curl -sf -o /dev/null "http://127.0.0.1:$port/NYA.xml" && break
    kill -0 "$STARTED_PID" 2>/dev/null || { cat "$WORK/$name.log"; echo "bench: $name did not start"; exit 1; }
    sleep 0.05
  done
  ready=$(date +%s.%N)
  printf "%-24s %s s, %s MB peak\n" "$name start-up:" "$(awk -v a="$start" -v b="$ready" 'BEGIN {printf "%.1f", b - a}')" \
    "$(awk '/VmHWM/ {printf "%.0f", $2/1024}' "/proc/$STARTED_PID/status")"
}
startServer server "$TOOL" "$PORT" "$CACHE"
SERVER_PID=$STARTED_PID

# The same bytes for nginx; each document rendered once here warms the server's own cache too.
mkdir -p "$WORK/www" "$WORK/tmp"
for key in "${KEYS[@]}"; do
  curl -sf -o "$WORK/www/$key.xml" "http://127.0.0.1:$PORT/$key.xml"
done
chmod -R a+rX "$WORK"
cat >"$WORK/nginx.conf" <<CONF
worker_processes $WORKERS;
worker_rlimit_nofile 20000;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
daemon off;
events { worker_connections 8192; }
http {
  access_log off;
  types { application/xml xml; }
  sendfile on;
  tcp_nopush $NGINX_NOPUSH;
  keepalive_requests 1000000;
  client_body_temp_path $WORK/tmp;
  proxy_temp_path $WORK/tmp;
  fastcgi_temp_path $WORK/tmp;
  uwsgi_temp_path $WORK/tmp;
  scgi_temp_path $WORK/tmp;
  server {
    listen 127.0.0.1:$NGINX_PORT backlog=4096;
    root $WORK/www;
    add_header Cache-Control "public, max-age=31536000, immutable";
  }
}
CONF
# The other build on the same cache must leave it as it is: a build that prepares it anew needs a cache of its own.
if [ -n "$BASELINE" ]; then
  stamp() { cat "$BASELINE_CACHE"/.almanac-* 2>/dev/null | cksum; }
  before=$(stamp)
  startServer landed "$BASELINE" "$BASELINE_PORT" "$BASELINE_CACHE"
  BASELINE_PID=$STARTED_PID
  [ "$(stamp)" = "$before" ] || { echo "bench: $BASELINE prepared $BASELINE_CACHE anew; give it BASELINE_CACHE=/tmp/..."; exit 1; }
  for key in "${KEYS[@]}"; do
    bytes=$(curl -sf -o /dev/null -w '%{size_download}' "http://127.0.0.1:$BASELINE_PORT/$key.xml")
    [ "$bytes" = "$(stat -c %s "$WORK/www/$key.xml")" ] ||
      echo "bench: note: landed answers $key.xml in $bytes bytes, this build in $(stat -c %s "$WORK/www/$key.xml")"
  done
fi
"${SERVER_PIN[@]}" nginx -p "$WORK" -c "$WORK/nginx.conf" &
NGINX_PID=$!
for _ in $(seq 1 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$NGINX_PORT/NYA.xml" && break
  sleep 0.05
done

# The cache tier, pinned to the servers' cores too: nginx with WORKERS workers in front of CACHE_PROCS almanacs.
TIER_PORT=""
if [[ " $TARGETS " == *" cache "* ]]; then
  CACHE_WORKERS=$WORKERS ALMANAC="$TOOL" "${SERVER_PIN[@]}" bash "$ROOT/tools/serve-behind-cache.sh" 0 "$CACHE_PROCS" \
    --threads 1 --memory "$MEMORY" --source "$SOURCE" --cache "$CACHE" >"$WORK/tier.log" 2>&1 &
  TIER_PID=$!
  for _ in $(seq 1 1200); do
    TIER_PORT=$(sed -n 's|^serving http://127.0.0.1:\([0-9]*\)/ through nginx.*|\1|p' "$WORK/tier.log")
    [ -n "$TIER_PORT" ] && break
    kill -0 "$TIER_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$TIER_PORT" ] || { cat "$WORK/tier.log"; echo "bench: the cache tier did not start"; exit 1; }
  for key in "${KEYS[@]}"; do
    curl -sf -o /dev/null "http://127.0.0.1:$TIER_PORT/$key.xml"
    status=$(curl -s -o /dev/null -w '%header{x-cache-status}' "http://127.0.0.1:$TIER_PORT/$key.xml")
    [ "$status" = HIT ] || { echo "bench: $key.xml is not kept by the cache tier ($status)"; exit 1; }
  done
fi
declare -A BASE=([almanac]="http://127.0.0.1:$PORT" [nginx]="http://127.0.0.1:$NGINX_PORT"
  [cache]="http://127.0.0.1:${TIER_PORT:-0}" [landed]="http://127.0.0.1:$BASELINE_PORT")

# wrk's p99 ("850.00us", "5.80ms", "1.20s", "2.01m") in milliseconds.
toMs() {
  awk -v v="$1" 'BEGIN {
    n = v + 0; u = v; sub(/^[0-9.]+/, "", u)
    if (u == "us") n /= 1000; else if (u == "s") n *= 1000; else if (u == "m") n *= 60000
    printf "%.2f", n
  }'
}

# "req/s p99-ms errors" of one wrk run for one document.
bench() {
  local conns=$1 url=$2 threads=$WRK_THREADS
  [ "$conns" -lt "$threads" ] && threads=$conns
  "${WRK_PIN[@]}" wrk -t"$threads" -c"$conns" -d"$DURATION" --timeout 10s --latency "$url" >"$WORK/wrk.out" 2>&1
  local rps p99 errors
  rps=$(awk '/Requests\/sec/ {printf "%.0f", $2}' "$WORK/wrk.out")
  p99=$(toMs "$(awk '$1 == "99%" {print $2}' "$WORK/wrk.out")")
  errors=$(awk '/Non-2xx/ {n += $NF} /Socket errors/ {gsub(",", ""); n += $4 + $6 + $8 + $10} END {print n + 0}' "$WORK/wrk.out")
  echo "${rps:-0} $p99 $errors"
}

# New connections, one after another, while wrk runs (until the flag file appears, at most 100): "median worst
# count", in ms.
probe() {
  local url=$1 flag=$2
  for _ in $(seq 1 100); do
    [ -e "$flag" ] && break
    curl -s -o /dev/null -w '%{time_total}\n' --max-time 20 "$url" || echo 20
    sleep 0.02
  done | sort -n | awk '{v[NR] = $1} END {printf "%.1f %.1f %d\n", v[int((NR + 1) / 2)] * 1000, v[NR] * 1000, NR}'
}

# Median of the numbers on stdin.
median() {
  sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

echo
echo "== wrk: $RUNS runs, up to $WRK_THREADS threads, keep-alive, $DURATION per document and level; almanac --threads"
echo "   $WORKERS, nginx $WORKERS workers, the cache tier $WORKERS nginx workers in front of $CACHE_PROCS almanacs (--threads 1)"
read -r -a ORDER <<<"$TARGETS"
: >"$WORK/results"
for run in $(seq 1 "$RUNS"); do
  echo "run $run of $RUNS: $(machine)"
  for c in $LEVELS; do
    for key in "${KEYS[@]}"; do
      for target in "${ORDER[@]}"; do
        flag="$WORK/probe.done"
        rm -f "$flag"
        # A new client's wait at the busiest levels, asked for the first document only.
        if [ "$c" -ge 512 ] && [ "$key" = "${KEYS[0]}" ]; then
          (sleep 0.5; probe "${BASE[$target]}/$key.xml" "$flag" >"$WORK/probe.out") &
          PROBE=$!
        else
          PROBE=""
        fi
        read -r rps p99 errors < <(bench "$c" "${BASE[$target]}/$key.xml")
        newmedian=- newworst=- newcount=0
        if [ -n "$PROBE" ]; then
          touch "$flag"
          wait "$PROBE"
          read -r newmedian newworst newcount <"$WORK/probe.out"
        fi
        echo "$run $c $key $target $rps $p99 $errors $newmedian $newworst $newcount" >>"$WORK/results"
        printf "  %5s %-14s %-8s %8s r/s  p99 %8s ms  errors %s%s\n" "$c" "$key" "$target" "$rps" "$p99" "$errors" \
          "$([ "$newmedian" = - ] || echo "  $newcount new clients: median $newmedian ms, worst $newworst ms")"
      done
    done
  done
  # Side by side and in turn: the next run starts with another server, so none always follows the same one.
  ORDER=("${ORDER[@]:1}" "${ORDER[0]}")
done
echo "after the runs: $(machine)"

# The median of the runs per document and level.
med() { awk -v c="$1" -v k="$2" -v t="$3" -v f="$4" '$2 == c && $3 == k && $4 == t && $f != "-" {print $f}' \
  "$WORK/results" | median; }
# "(lowest-highest)" req/s of the runs.
spread() { awk -v c="$1" -v k="$2" -v t="$3" '$2 == c && $3 == k && $4 == t {if (!n++ || $5 < lo) lo = $5; if ($5 > hi) hi = $5}
  END {printf "(%d-%d)", lo, hi}' "$WORK/results"; }
round() { awk -v d="$1" '{if ($1 == "-") print "-"; else printf "%." d "f\n", $1}'; }
errs() { awk -v c="$1" -v k="$2" -v t="$3" '$2 == c && $3 == k && $4 == t {n += $7} END {print n + 0}' "$WORK/results"; }
# The median req/s of target A over that of target B.
ratio() { awk -v a="$(med "$1" "$2" "$3" 5)" -v b="$(med "$1" "$2" "$4" 5)" 'BEGIN {printf (a == "-" || !b) ? "-" : "%.2f", a / b}'; }
RATIOS=()
[[ " $TARGETS " == *" landed "* ]] && RATIOS+=(almanac/landed)
[[ " $TARGETS " == *" nginx "* ]] && RATIOS+=(almanac/nginx cache/nginx)
echo
echo "== median of $RUNS runs (req/s, p99 ms, errors summed over the runs); ratios of the medians"
printf "%6s %-14s" conns document
for target in $TARGETS; do printf " | %-20s %7s %4s" "$target r/s (runs)" p99 err; done
[ ${#RATIOS[@]} -gt 0 ] && printf " |%s" "$(printf " %s" "${RATIOS[@]}")"
echo
for c in $LEVELS; do
  for key in "${KEYS[@]}"; do
    printf "%6s %-14s" "$c" "$key"
    for target in $TARGETS; do
      printf " | %6s %13s %7s %4s" "$(med "$c" "$key" "$target" 5 | round 0)" "$(spread "$c" "$key" "$target")" \
        "$(med "$c" "$key" "$target" 6 | round 1)" "$(errs "$c" "$key" "$target")"
    done
    [ ${#RATIOS[@]} -gt 0 ] && printf " |"
    for pair in "${RATIOS[@]}"; do printf " %*s" "${#pair}" "$(ratio "$c" "$key" "${pair%/*}" "${pair#*/}")"; done
    echo
  done
done
echo
echo "== new clients, one after another, while wrk runs on ${KEYS[0]}.xml: median of the runs' median / worst (ms),"
echo "   and how many connected in all the runs"
for c in $LEVELS; do
  [ "$c" -ge 512 ] || continue
  printf "%6s" "$c"
  for target in $TARGETS; do
    printf " | %s %s / %s (%s)" "$target" "$(med "$c" "${KEYS[0]}" "$target" 8 | round 1)" \
      "$(med "$c" "${KEYS[0]}" "$target" 9 | round 1)" \
      "$(awk -v c="$c" -v k="${KEYS[0]}" -v t="$target" '$2 == c && $3 == k && $4 == t {n += $10} END {print n + 0}' "$WORK/results")"
  done
  echo
done

[ "$PASSES" -gt 0 ] || exit 0
# Every game of the game logs, by its id (home team, date, game number), asked for PASSES times.
for f in "$CACHE"/gamelog/GL[0-9]*.TXT "$CACHE"/gamelog/GL{WC,DV,LC,WS}.TXT; do
  awk -F, '{gsub(/"/, ""); print "/" $7 $1 $2 ".xml"}' "$f"
done | sort -u >"$WORK/all-games.txt"
head -n "${GAME_LIMIT:-100000000}" "$WORK/all-games.txt" >"$WORK/games.txt"
GAMES=$(wc -l <"$WORK/games.txt")
# curl asks for each game in turn on 16 keep-alive connections; one status code per line.
for _ in $(seq 1 "$PASSES"); do
  awk -v base="http://127.0.0.1:$PORT" '{print "url = \"" base $1 "\"\noutput = \"/dev/null\""}' "$WORK/games.txt"
done >"$WORK/passes.cfg"
echo
echo "== $PASSES passes over every game ($GAMES games), curl on 16 connections, --memory $MEMORY"
PEAK=0
(
  while kill -0 "$SERVER_PID" 2>/dev/null; do
    awk '/VmRSS/ {print $2}' "/proc/$SERVER_PID/status" 2>/dev/null
    sleep 0.5
  done
) >"$WORK/rss.log" &
SAMPLER=$!
T0=$(date +%s.%N)
"${WRK_PIN[@]}" curl -s --no-progress-meter --parallel --parallel-max 16 -K "$WORK/passes.cfg" -w '%{http_code}\n' >"$WORK/passes.out" || true
T1=$(date +%s.%N)
kill "$SAMPLER" 2>/dev/null || true
PEAK=$(sort -n "$WORK/rss.log" | tail -1)
echo "  answers: $(sort "$WORK/passes.out" | uniq -c | awk '{printf "%s%s x %s", (NR > 1 ? ", " : ""), $1, $2}')"
printf "  %.0f s; resident memory at most %.0f MB (ceiling %s MB), now %s MB\n" \
  "$(awk -v a="$T0" -v b="$T1" 'BEGIN {print b - a}')" "$(awk -v k="$PEAK" 'BEGIN {print k / 1024}')" "$MEMORY" \
  "$(awk '/VmRSS/ {printf "%.0f", $2/1024}' "/proc/$SERVER_PID/status")"
