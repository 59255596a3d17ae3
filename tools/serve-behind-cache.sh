#!/usr/bin/env bash
# Many users on one machine: N `almanac serve` processes, each on a free port of its own, behind nginx as a
# caching reverse proxy on PORT. Every document is immutable with an ETag, so nginx keeps each one after its
# first answer, under its path alone (the almanac ignores the query, so a new query is no way past the cache), and
# the almanacs see one miss per document. A server that dies, times out or answers 500/502/504 is skipped for the
# next one; a 503 is a damaged file, the same on every server, and goes to the client as it is. No error is ever
# kept. Point the program at it with -DZEPHLIN_BASE_URL=http://127.0.0.1:PORT/.
#
# usage: tools/serve-behind-cache.sh PORT N [serve options...]
#   PORT 0 picks a free port; the serve options (--cache DIR, --source DIR, --threads N, --host H, ...) go to every
#   almanac, which runs from the project root as `bin/almanac serve` does. --host ::1 works too; nginx itself
#   listens on 127.0.0.1:PORT either way. Ctrl-C or SIGTERM stops everything.
# knobs: ALMANAC=bin/almanac NGINX=nginx CACHE_WORKERS=<cores> (nginx's workers) CACHE_SIZE=1g (the disk cache)
set -uo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
ALMANAC="${ALMANAC:-$ROOT/bin/almanac}"
NGINX="${NGINX:-nginx}"
CACHE_WORKERS="${CACHE_WORKERS:-$(nproc)}"
CACHE_SIZE="${CACHE_SIZE:-1g}"
usage() {
  echo "usage: tools/serve-behind-cache.sh PORT N [serve options...]   (PORT 0: a free port; N almanac processes)" >&2
  exit 2
}
die() {
  echo "serve-behind-cache: $*" >&2
  exit 1
}

[ $# -ge 2 ] || usage
PORT=$1 COUNT=$2
shift 2
if ! [[ "$PORT" =~ ^[0-9]+$ && "$COUNT" =~ ^[0-9]+$ ]] || [ "$PORT" -gt 65535 ] || [ "$COUNT" -lt 1 ] ||
  [ "$COUNT" -gt 64 ]; then
  usage
fi
[ "$PORT" -eq 0 ] || [ "$PORT" -ge 1024 ] || die "port $PORT needs root and may be a system service's: pick one from 1024 up, or 0 for a free one"

command -v "$NGINX" >/dev/null 2>&1 ||
  die "nginx is missing: install it with 'bash tools/install-deps.sh test' (Debian's nginx-light), or set NGINX=/path/to/nginx"
if "$NGINX" -V 2>&1 | grep -Eq -- '--without-http(-cache|_proxy_module|_upstream)'; then
  die "$("$NGINX" -v 2>&1) lacks the proxy cache: install Debian's nginx-light or nginx"
fi
[ -x "$ALMANAC" ] || die "$ALMANAC is missing: build first ('bash tools/build.sh'), or set ALMANAC=/path/to/almanac"
ALMANAC="$(realpath "$ALMANAC")"

# Whether anyone listens on a TCP port of this host (IPv4 or IPv6), from the kernel's tables.
listening() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v p="$hex" '$4 == "0A" && substr($2, length($2) - 3) == p {found = 1} END {exit !found}' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null
}
# A port nobody listens on, below the range the kernel hands out to outgoing connections.
freePort() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 12000))
    listening "$p" || {
      echo "$p"
      return
    }
  done
  die "found no free port between 20000 and 32000"
}
if [ "$PORT" -ne 0 ] && listening "$PORT"; then
  die "port $PORT is taken by another server: stop it, pick another port, or give 0 for a free one"
fi

RUN="$(mktemp -d "${TMPDIR:-/tmp}/zephlin-cache-tier.XXXXXX")" || die "cannot make a run folder in ${TMPDIR:-/tmp}"
mkdir -p "$RUN/cache" "$RUN/tmp"
ALMANAC_PIDS=()
NGINX_PID=""
stopAll() {
  local p
  trap - EXIT INT TERM
  for p in "${ALMANAC_PIDS[@]}" $NGINX_PID; do kill -TERM "$p" 2>/dev/null; done
  for p in "${ALMANAC_PIDS[@]}" $NGINX_PID; do
    for _ in $(seq 1 100); do
      kill -0 "$p" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  rm -rf "$RUN"
}
trap 'stopAll; exit 1' EXIT
trap 'echo "stopping"; stopAll; echo "stopped"; exit 0' INT TERM
# Thousands of clients on nginx's side, and the keep-alive connections to the almanacs.
ulimit -n "$(ulimit -Hn)" 2>/dev/null

echo "starting $COUNT almanac processes (run folder $RUN)"
cd "$ROOT" || die "cannot enter $ROOT"
for i in $(seq 1 "$COUNT"); do
  "$ALMANAC" serve --port 0 "$@" >"$RUN/almanac-$i.log" 2>&1 &
  ALMANAC_PIDS+=($!)
done
UPSTREAMS=()
for i in $(seq 1 "$COUNT"); do
  pid=${ALMANAC_PIDS[$((i - 1))]} address=""
  # The data is read once per process: a minute is plenty even for a first `prepare` on a busy machine.
  for _ in $(seq 1 1800); do
    address=$(sed -n 's|^serving http://\([^/]*\)/.*|\1|p' "$RUN/almanac-$i.log")
    [ -n "$address" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
      sed 's/^/  /' "$RUN/almanac-$i.log" >&2
      die "almanac $i ended before serving (its output is above)"
    fi
    sleep 0.1
  done
  [ -n "$address" ] || die "almanac $i printed no 'serving' line within 180 s; see $RUN/almanac-$i.log"
  echo "almanac $i of $COUNT: pid $pid serving http://$address/"
  UPSTREAMS+=("$address")
done

# nginx runs as the invoking user: as root its workers would otherwise become nobody, who cannot write the cache.
USER_LINE=""
[ "$(id -u)" -ne 0 ] || USER_LINE="user $(id -un) $(id -gn);"
writeConfig() {
  local a
  {
    cat <<CONF
$USER_LINE
worker_processes $CACHE_WORKERS;
pid $RUN/nginx.pid;
error_log $RUN/error.log warn;
daemon off;
events { worker_connections 8192; }
http {
  access_log off;
  sendfile on;
  client_body_temp_path $RUN/tmp/body;
  proxy_temp_path $RUN/tmp/proxy;
  fastcgi_temp_path $RUN/tmp/fastcgi;
  uwsgi_temp_path $RUN/tmp/uwsgi;
  scgi_temp_path $RUN/tmp/scgi;
  keepalive_requests 1000000;
  proxy_cache_path $RUN/cache levels=1:2 keys_zone=almanac:16m max_size=$CACHE_SIZE inactive=365d use_temp_path=off;
  # Only a 200 is ever kept (after a failover the last status is the one answered): an error, a 503 of a
  # damaged file or a partial answer goes to the client once and is asked for again next time.
  map \$upstream_status \$almanac_no_cache {
    "~(^|[^0-9])200\$" 0;
    default 1;
  }
  upstream almanac {
CONF
    # A 500 or a timeout is one document's rendering, not a sick server: failures never take a server out of
    # turn, and a dead one costs a refused connection on the loopback.
    for a in "${UPSTREAMS[@]}"; do echo "    server $a max_fails=0;"; done
    cat <<CONF
    keepalive 64;
  }
  server {
    listen 127.0.0.1:$PORT backlog=4096;
    location / {
      # The almanac is asked for the very path the answer is kept under: nginx's normalised one, escaped again,
      # without the query it ignores (left alone, nginx would pass //NYA.xml as it came, kept as /NYA.xml).
      set \$args "";
      proxy_cache_key \$scheme\$proxy_host\$uri;
      proxy_pass http://almanac;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_cache almanac;
      proxy_cache_lock on;
      proxy_cache_lock_timeout 30s;
      proxy_no_cache \$almanac_no_cache;
      # Not http_503: every almanac would check the damaged season's files again, only to answer the same.
      proxy_next_upstream error timeout invalid_header http_500 http_502 http_504;
      proxy_connect_timeout 2s;
      proxy_read_timeout 30s;
      add_header X-Cache-Status \$upstream_cache_status always;
    }
  }
}
CONF
  } >"$RUN/nginx.conf"
}

CHOSEN=$PORT
for _ in 1 2 3 4 5; do
  [ "$CHOSEN" -ne 0 ] && PORT=$CHOSEN || PORT=$(freePort)
  writeConfig
  : >"$RUN/error.log"
  "$NGINX" -p "$RUN" -c "$RUN/nginx.conf" -e "$RUN/error.log" &
  NGINX_PID=$!
  up=""
  for _ in $(seq 1 300); do
    kill -0 "$NGINX_PID" 2>/dev/null || break
    code=$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 "http://127.0.0.1:$PORT/" 2>/dev/null)
    if [ -n "$code" ] && [ "$code" != 000 ]; then
      up=1
      break
    fi
    sleep 0.1
  done
  [ -n "$up" ] && break
  kill -TERM "$NGINX_PID" 2>/dev/null
  wait "$NGINX_PID" 2>/dev/null
  NGINX_PID=""
  if grep -q "Address already in use" "$RUN/error.log"; then
    [ "$CHOSEN" -eq 0 ] || die "port $PORT is taken by another server: stop it, pick another port, or give 0 for a free one"
    continue # someone took the free port first: try another
  fi
  sed 's/^/  /' "$RUN/error.log" >&2
  die "nginx did not start (its log is above; the configuration is $RUN/nginx.conf)"
done
[ -n "$NGINX_PID" ] || die "nginx found no free port in 5 attempts"

echo "serving http://127.0.0.1:$PORT/ through nginx (pid $NGINX_PID, $CACHE_WORKERS workers, cache $RUN/cache) in front of $COUNT almanac processes; Ctrl-C stops"
# Runs until a signal; an almanac that ends is reported, the others carry on.
declare -A GONE=()
while :; do
  sleep 1 &
  wait $!
  kill -0 "$NGINX_PID" 2>/dev/null || {
    sed 's/^/  /' "$RUN/error.log" >&2
    die "nginx ended (its log is above); stopping the almanacs"
  }
  for i in $(seq 1 "$COUNT"); do
    pid=${ALMANAC_PIDS[$((i - 1))]}
    if [ -z "${GONE[$i]:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
      GONE[$i]=1
      echo "almanac $i (pid $pid) ended; nginx passes its share to the others"
    fi
  done
done
