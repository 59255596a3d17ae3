#!/usr/bin/env bash
# Benchmark of the data API: wrk against `almanac serve` and, for the physical limit, against nginx
# serving the very same documents as static files, both on the loopback interface. Also times `prepare`
# (into a fresh cache), `standings` and the server's start-up, with their peak memory.
#
# usage: bench/almanac/server/run.sh            (from the project root, after a build)
# knobs: DURATION=10s CONNECTIONS=32 WRK_THREADS=2 PORT=18700
#        SERVER_CPUS=0,1 WRK_CPUS=2,3: pin the servers and wrk to cores (taskset), e.g. to judge 2 cores
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"
TOOL=${ALMANAC:-$ROOT/bin/almanac}
SOURCE="${SOURCE:-$ROOT/../shared/data}"
CACHE="${CACHE:-$ROOT/build/data-cache}"
DURATION="${DURATION:-10s}"
CONNECTIONS="${CONNECTIONS:-32}"
WRK_THREADS="${WRK_THREADS:-2}"
SERVER_CPUS="${SERVER_CPUS:-}"
WRK_CPUS="${WRK_CPUS:-}"
SERVER_PIN=()
WRK_PIN=()
[ -n "$SERVER_CPUS" ] && SERVER_PIN=(taskset -c "$SERVER_CPUS")
[ -n "$WRK_CPUS" ] && WRK_PIN=(taskset -c "$WRK_CPUS")
if [ -n "$SERVER_CPUS" ]; then
  NGINX_WORKERS="${NGINX_WORKERS:-$(echo "$SERVER_CPUS" | tr ',' '\n' | wc -l)}"
else
  NGINX_WORKERS="${NGINX_WORKERS:-$(nproc)}"
fi
PORT="${PORT:-18700}"
NGINX_PORT=$((PORT + 1))
KEYS=(NYA BOS2004 BOS200410230)
KINDS=("team seasons" "season schedule" "single game")

for tool in wrk nginx curl /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (apt-get install wrk nginx-light curl time)"; exit 1; }
done
[ -x "$TOOL" ] || { echo "bench: build first: $TOOL is missing"; exit 1; }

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
echo "prepare (fresh cache):   $(measure "$TOOL" prepare --source "$SOURCE" --cache "$WORK/cache")"
rm -rf "$WORK/cache"
"$TOOL" prepare --source "$SOURCE" --cache "$CACHE" >/dev/null
echo "prepare (already done):  $(measure "$TOOL" prepare --source "$SOURCE" --cache "$CACHE")"
echo "standings (1871-2024):   $(measure "$TOOL" standings --source "$SOURCE" --cache "$CACHE" --out "$WORK/out")"

START=$(date +%s.%N)
"${SERVER_PIN[@]}" "$TOOL" serve --port "$PORT" --source "$SOURCE" --cache "$CACHE" >"$WORK/serve.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 1 300); do
  curl -sf -o /dev/null "http://127.0.0.1:$PORT/NYA.xml" && break
  sleep 0.05
done
READY=$(date +%s.%N)
STARTUP_MB=$(awk '/VmHWM/ {printf "%.0f", $2/1024}' "/proc/$SERVER_PID/status")
printf "server start-up:         %s s, %s MB peak\n" "$(awk -v a="$START" -v b="$READY" 'BEGIN {printf "%.1f", b - a}')" "$STARTUP_MB"

# The same bytes for nginx; each document rendered once here warms the server's own cache too.
mkdir -p "$WORK/www"
for key in "${KEYS[@]}"; do
  curl -sf -o "$WORK/www/$key.xml" "http://127.0.0.1:$PORT/$key.xml"
done
chmod -R a+rX "$WORK"
cat >"$WORK/nginx.conf" <<CONF
worker_processes $NGINX_WORKERS;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
daemon off;
events { worker_connections 1024; }
http {
  access_log off;
  types { application/xml xml; }
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  client_body_temp_path $WORK/tmp;
  proxy_temp_path $WORK/tmp;
  fastcgi_temp_path $WORK/tmp;
  uwsgi_temp_path $WORK/tmp;
  scgi_temp_path $WORK/tmp;
  server {
    listen 127.0.0.1:$NGINX_PORT;
    root $WORK/www;
    add_header Cache-Control "public, max-age=31536000, immutable";
  }
}
CONF
mkdir -p "$WORK/tmp"
"${SERVER_PIN[@]}" nginx -p "$WORK" -c "$WORK/nginx.conf" &
NGINX_PID=$!
for _ in $(seq 1 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$NGINX_PORT/NYA.xml" && break
  sleep 0.05
done

# "req/s p50 p99" from one wrk run.
bench() {
  "${WRK_PIN[@]}" wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"$DURATION" --latency "$1" >"$WORK/wrk.out" 2>&1
  local rps p50 p99
  rps=$(awk '/Requests\/sec/ {print $2}' "$WORK/wrk.out")
  p50=$(awk '$1 == "50%" {print $2}' "$WORK/wrk.out")
  p99=$(awk '$1 == "99%" {print $2}' "$WORK/wrk.out")
  if grep -q "Non-2xx" "$WORK/wrk.out"; then echo "bench: errors from $1"; cat "$WORK/wrk.out"; exit 1; fi
  echo "$rps $p50 $p99"
}

echo
echo "== wrk: $WRK_THREADS threads, $CONNECTIONS connections, $DURATION per run; nginx: $NGINX_WORKERS workers"
printf "%-16s %7s | %12s %9s %9s | %12s %9s %9s | %6s\n" kind bytes "zephlin r/s" p50 p99 "nginx r/s" p50 p99 ratio
for i in "${!KEYS[@]}"; do
  key=${KEYS[$i]}
  bytes=$(stat -c %s "$WORK/www/$key.xml")
  read -r zr z50 z99 < <(bench "http://127.0.0.1:$PORT/$key.xml")
  read -r nr n50 n99 < <(bench "http://127.0.0.1:$NGINX_PORT/$key.xml")
  ratio=$(awk -v a="$zr" -v b="$nr" 'BEGIN {printf "%.2f", a / b}')
  printf "%-16s %7s | %12s %9s %9s | %12s %9s %9s | %6s\n" "${KINDS[$i]}" "$bytes" "$zr" "$z50" "$z99" "$nr" "$n50" "$n99" "$ratio"
done
