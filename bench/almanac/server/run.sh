#!/usr/bin/env bash
# Benchmark of the data API: wrk against `almanac serve` and, for the physical limit, against nginx serving
# the very same documents as static files, both on the loopback interface, in the same run: requests per
# second and p99 at 1, 16, 128, 512 and 2,048 keep-alive connections, a new client's latency while the
# busiest levels run, and the server's resident memory over two passes over every game. Also times
# `prepare`, `standings` and the server's start-up.
#
# usage: bench/almanac/server/run.sh            (from the project root, after a build)
# knobs: DURATION=5s LEVELS="1 16 128 512 2048" WRK_THREADS=2 PORT=18700 PASSES=2 (0: no memory passes)
#        GAME_LIMIT=N: the passes over the first N games only; SKIP_STEPS=1: no prepare/standings timing
#        SERVER_CPUS=0,1 WRK_CPUS=2,3: pin the servers and wrk to cores (taskset), e.g. to judge 2 cores
#        MEMORY=512: the server's --memory ceiling in MB
#        NGINX_NOPUSH=off: nginx's tcp_nopush (on holds back small answers on loopback for 40 ms)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../../.." && pwd)"
cd "$ROOT"
TOOL=${ALMANAC:-$ROOT/bin/almanac}
SOURCE="${SOURCE:-$ROOT/../shared/data}"
CACHE="${CACHE:-$ROOT/build/data-cache}"
DURATION="${DURATION:-5s}"
LEVELS="${LEVELS:-1 16 128 512 2048}"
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
KEYS=(NYA BOS2004 BOS200410230)

for tool in wrk nginx curl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install wrk nginx-light curl time)"; exit 1; }
done
[ -x "$TOOL" ] || { echo "bench: build first: $TOOL is missing"; exit 1; }
# 2,048 connections on each side, and wrk's own.
ulimit -n "$(ulimit -Hn)"

WORK="$(mktemp -d /tmp/zephlin-bench.XXXXXX)"
SERVER_PID=""
NGINX_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  [ -n "$NGINX_PID" ] && kill "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# "elapsed seconds, peak MB" of a command, from GNU time.
measure() {
  local log="$WORK/time.log"
  /usr/bin/time -f "%e %M" -o "$log" "$@" >"$WORK/cmd.out" 2>&1 || { cat "$WORK/cmd.out"; exit 1; }
  awk '{printf "%.1f s, %.0f MB peak", $1, $2/1024}' "$log"
}

echo "== data steps (machine: $(nproc) cores${SERVER_CPUS:+; servers on cores $SERVER_CPUS, wrk on ${WRK_CPUS:-any}})"
if [ -z "${SKIP_STEPS:-}" ]; then
  echo "prepare (fresh cache):   $(measure "$TOOL" prepare --source "$SOURCE" --cache "$WORK/cache")"
  rm -rf "$WORK/cache"
  "$TOOL" prepare --source "$SOURCE" --cache "$CACHE" >/dev/null
  echo "prepare (already done):  $(measure "$TOOL" prepare --source "$SOURCE" --cache "$CACHE")"
  echo "standings (1871-2024):   $(measure "$TOOL" standings --source "$SOURCE" --cache "$CACHE" --out "$WORK/out")"
fi

START=$(date +%s.%N)
"${SERVER_PIN[@]}" "$TOOL" serve --port "$PORT" --threads "$WORKERS" --memory "$MEMORY" --source "$SOURCE" \
  --cache "$CACHE" >"$WORK/serve.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 600); do
  curl -sf -o /dev/null "http://127.0.0.1:$PORT/NYA.xml" && break
  sleep 0.05
done
READY=$(date +%s.%N)
STARTUP_MB=$(awk '/VmHWM/ {printf "%.0f", $2/1024}' "/proc/$SERVER_PID/status")
printf "server start-up:         %s s, %s MB peak\n" "$(awk -v a="$START" -v b="$READY" 'BEGIN {printf "%.1f", b - a}')" "$STARTUP_MB"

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
"${SERVER_PIN[@]}" nginx -p "$WORK" -c "$WORK/nginx.conf" &
NGINX_PID=$!
for _ in $(seq 1 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$NGINX_PORT/NYA.xml" && break
  sleep 0.05
done

# wrk asks for the three kinds of document in turn (a club's seasons, a season's games, one game).
cat >"$WORK/mix.lua" <<'LUA'
local paths = {"/NYA.xml", "/BOS2004.xml", "/BOS200410230.xml"}
local i = 0
request = function()
  i = i % #paths + 1
  return wrk.format("GET", paths[i])
end
LUA

# "req/s p99 errors" from one wrk run.
bench() {
  local conns=$1 url=$2 threads=$WRK_THREADS
  [ "$conns" -lt "$threads" ] && threads=$conns
  "${WRK_PIN[@]}" wrk -t"$threads" -c"$conns" -d"$DURATION" --timeout 10s --latency -s "$WORK/mix.lua" "$url" \
    >"$WORK/wrk.out" 2>&1
  local rps p99 errors
  rps=$(awk '/Requests\/sec/ {printf "%.0f", $2}' "$WORK/wrk.out")
  p99=$(awk '$1 == "99%" {print $2}' "$WORK/wrk.out")
  errors=$(awk '/Non-2xx/ {n += $NF} /Socket errors/ {gsub(",", ""); n += $4 + $6 + $8 + $10} END {print n + 0}' "$WORK/wrk.out")
  echo "$rps $p99 $errors"
}

# p99 and worst of 100 new connections, one after another, while wrk runs (seconds).
probe() {
  local url=$1
  for _ in $(seq 1 100); do
    curl -s -o /dev/null -w '%{time_total}\n' --max-time 20 "$url" || echo 20
    sleep 0.02
  done | sort -n | awk '{v[NR] = $1} END {printf "%.1f ms / %.1f ms", v[99] * 1000, v[NR] * 1000}'
}

echo
echo "== wrk: up to $WRK_THREADS threads, keep-alive, $DURATION per level, the three documents in turn;"
echo "   almanac --threads $WORKERS, nginx $WORKERS workers; new client: p99 / worst of 100 fresh connections"
printf "%11s | %12s %9s %6s %19s | %12s %9s %6s %19s | %6s\n" connections "almanac r/s" p99 errors "new client" \
  "nginx r/s" p99 errors "new client" ratio
for c in $LEVELS; do
  zprobe="-" nprobe="-"
  if [ "$c" -ge 512 ]; then
    (sleep 1; probe "http://127.0.0.1:$PORT/NYA.xml" >"$WORK/zprobe") &
    PROBE=$!
  fi
  read -r zr z99 ze < <(bench "$c" "http://127.0.0.1:$PORT")
  if [ "$c" -ge 512 ]; then wait "$PROBE"; zprobe=$(cat "$WORK/zprobe"); fi
  if [ "$c" -ge 512 ]; then
    (sleep 1; probe "http://127.0.0.1:$NGINX_PORT/NYA.xml" >"$WORK/nprobe") &
    PROBE=$!
  fi
  read -r nr n99 ne < <(bench "$c" "http://127.0.0.1:$NGINX_PORT")
  if [ "$c" -ge 512 ]; then wait "$PROBE"; nprobe=$(cat "$WORK/nprobe"); fi
  ratio=$(awk -v a="$zr" -v b="$nr" 'BEGIN {printf "%.2f", a / b}')
  printf "%11s | %12s %9s %6s %19s | %12s %9s %6s %19s | %6s\n" "$c" "$zr" "$z99" "$ze" "$zprobe" "$nr" "$n99" "$ne" \
    "$nprobe" "$ratio"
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
