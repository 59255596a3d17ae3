# shellcheck shell=bash
# Sourced by the serve tests. await_serving OUTPUT PID NAME: waits for the serving line of a server started with
# --port 0 writing to OUTPUT and sets PORT; calls the caller's fail when the server ends first or the wait's limit
# (scaled by ZEPHLIN_WAIT_SCALE) passes.
await_serving() {
  local out=$1 pid=$2 name=$3 scale=${ZEPHLIN_WAIT_SCALE:-1}
  PORT=""
  for _ in $(seq 1 $((1800 * scale))); do
    PORT=$(sed -n 's|^serving http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$out")
    [ -n "$PORT" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "$name ended before serving"
    sleep 0.1
  done
  fail "$name: no 'serving' line within $((180 * scale)) s"
}
