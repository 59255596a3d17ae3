#!/usr/bin/env bash
# The serve command as the run command uses it: starts, answers, refuses a taken port, stops on SIGTERM.
# usage: serveCommand.sh ZEPHLIN_DATA SOURCE CACHE
set -u
TOOL=$1 SOURCE=$2 CACHE=$3
# Waits end on their event; their limits scale with the build (ctest passes the sanitizer build's scale).
SCALE=${ZEPHLIN_WAIT_SCALE:-1}
WORK=$(mktemp -d /tmp/zephlin-serve-test.XXXXXX)
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/out" ] && sed 's/^/  server: /' "$WORK/out"; exit 1; }

"$TOOL" serve --port 0 --source "$SOURCE" --cache "$CACHE" >"$WORK/out" 2>&1 &
PID=$!
PIDS+=("$PID")
# shellcheck source=awaitServing.sh
. "$(dirname "$0")/awaitServing.sh"
await_serving "$WORK/out" "$PID" "the server"

code=$(curl -s -o "$WORK/nya.xml" -w '%{http_code}' "http://127.0.0.1:$PORT/NYA.xml")
[ "$code" = 200 ] || fail "NYA.xml answered $code"
grep -q '<season year="1927"' "$WORK/nya.xml" || fail "NYA.xml lacks the 1927 season"
code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/NOPE.xml")
[ "$code" = 404 ] || fail "NOPE.xml answered $code"

# A second server on the same port says so and ends with an error.
"$TOOL" serve --port "$PORT" --source "$SOURCE" --cache "$CACHE" >"$WORK/second" 2>&1
status=$?
[ "$status" = 1 ] || fail "a second server on port $PORT ended with $status"
grep -q "cannot listen on 127.0.0.1:$PORT" "$WORK/second" || fail "no clear message for a taken port: $(cat "$WORK/second")"

# A host name that does not resolve is reported as such (not as "Success").
"$TOOL" serve --host nosuchhost.invalid --port 0 --source "$SOURCE" --cache "$CACHE" >"$WORK/badhost" 2>&1
status=$?
[ "$status" = 1 ] || fail "an unknown host ended with $status"
grep -q "the host nosuchhost.invalid is not known" "$WORK/badhost" || fail "no clear message for an unknown host: $(cat "$WORK/badhost")"
grep -q "Success" "$WORK/badhost" && fail "an unknown host is reported with 'Success': $(cat "$WORK/badhost")"

"$TOOL" serve --port nope >/dev/null 2>&1
[ $? = 2 ] || fail "a bad --port is not a usage error"

kill -TERM "$PID"
for _ in $(seq 1 $((300 * SCALE))); do
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$PID" 2>/dev/null && fail "still running $((30 * SCALE)) s after SIGTERM"
wait "$PID"
status=$?
[ "$status" = 0 ] || fail "ended with $status after SIGTERM"
grep -q "^stopped" "$WORK/out" || fail "no 'stopped' line"
# A stop while the data is still being read is obeyed then, not once the server would serve.
"$TOOL" serve --port 0 --source "$SOURCE" --cache "$CACHE" >"$WORK/early" 2>&1 &
PID=$!
PIDS+=("$PID")
for _ in $(seq 1 $((1800 * SCALE))); do
  grep -q "^reading the data" "$WORK/early" && break
  kill -0 "$PID" 2>/dev/null || fail "the server ended before reading the data: $(cat "$WORK/early")"
  sleep 0.01
done
kill -TERM "$PID"
wait "$PID"
status=$?
[ "$status" = 0 ] || fail "ended with $status after SIGTERM during start-up"
grep -q "^serving" "$WORK/early" && fail "SIGTERM during start-up was obeyed only once the data was read"
grep -q "^stopping" "$WORK/early" || fail "no 'stopping' line after SIGTERM during start-up"
echo "1 passed, 0 failed"
