#!/usr/bin/env bash
# The real program rests while its window is hidden and draws again when it is shown; when its display goes away
# it ends at once, saying why, with a failing status; SIGTERM ends it shown, hidden and while a season loads.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"
# A step that fails outside the checks below names itself instead of ending the script in silence.
set -E
trap 'echo "FAIL: line $LINENO: \"$BASH_COMMAND\" failed" >&2' ERR

# A resting program wakes a few times a second; one drawing its frames (about a tenth of a core) or spinning
# (a whole one, less on a busy machine) is far above this.
REST_LIMIT=3
# Ending on SIGTERM or on the display's loss takes a frame or a rest; the limit is generous for a busy machine.
END_SECONDS=$((15 * E2E_SCALE))
MESSAGE="zephlin: the display went away; ending"

# CPU time (user and system, in clock ticks) the program has used so far: fields 14 and 15 of its stat, counted
# after the name, which may hold spaces.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$E2E_APP_PID/stat") || e2e_fail "the program is no longer running"
  read -ra fields <<<"${stat##*) }"
  echo $((fields[11] + fields[12]))
}

# Percentage of one core that the program used over SECONDS, from the CPU time it used, so that a busy machine
# makes it no larger: cpu_share SECONDS.
cpu_share() {
  local t0 w0 t1 w1
  t0=$(cpu_ticks)
  w0=$(date +%s%N)
  sleep "$1"
  t1=$(cpu_ticks)
  w1=$(date +%s%N)
  awk -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", 100 * t / hz / (w / 1e9) }'
}

windows() { xdotool search --name Zephlin; }

# Waits until the probe point under the window is the root's black: the window is hidden.
wait_hidden() {
  local r g b _
  for _ in $(seq 1 $((60 * E2E_SCALE))); do
    if e2e_grab hidden; then
      read -r r g b <<<"$(e2e_rgb hidden 512 610)"
      [ $((r + g + b)) -le 60 ] && return 0
    fi
    e2e_alive
    sleep 0.5
  done
  e2e_fail "the window still shows at 512,610 after it was unmapped: $(e2e_describe hidden 512 610)"
}

hide() {
  local w
  for w in $(windows); do xdotool windowunmap "$w"; done
  wait_hidden
}

# Waits for the program to end within END_SECONDS and leaves its status in E2E_STATUS.
wait_end() {
  local _
  for _ in $(seq 1 $((10 * END_SECONDS))); do
    if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
      E2E_STATUS=0
      wait "$E2E_APP_PID" || E2E_STATUS=$?
      E2E_APP_PID=""
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "$1: the program was still running $END_SECONDS s later ($(cpu_share 1) % of a core)"
}

# 1. Hidden, it rests; shown again, it draws.
e2e_start 1
e2e_wait_drawn 512 610 2
SHOWN=$(cpu_share 5)
hide
sleep 1
HIDDEN=$(cpu_share 5)
echo "CPU: $SHOWN % of a core shown, $HIDDEN % hidden"
e2e_more "$REST_LIMIT" "$HIDDEN" ||
  e2e_fail "hidden, the program used $HIDDEN % of a core over 5 s (shown: $SHOWN %); at rest it stays under $REST_LIMIT %"
for w in $(windows); do xdotool windowmap "$w"; done
e2e_wait_drawn 512 610 0
e2e_shot shown-again

# 2. The display goes away under it, shown or hidden: it ends at once with the reason and a failing status.
for state in shown hidden; do
  [ "$state" = shown ] || { e2e_start 1; e2e_wait_drawn 512 610 1; hide; }
  kill "$E2E_XVFB_PID"
  wait "$E2E_XVFB_PID" 2>/dev/null || true
  E2E_XVFB_PID=""
  wait_end "the display went away while $state"
  [ "$E2E_STATUS" != 0 ] || e2e_fail "the display went away while $state: the program ended with status 0"
  grep -qF "$MESSAGE" "$E2E_ART/app.log" ||
    e2e_fail "the display went away while $state: no \"$MESSAGE\" in its output: $(tail -3 "$E2E_ART/app.log")"
  echo "display gone while $state: status $E2E_STATUS"
done

# 3. SIGTERM ends it shown, hidden, and while a season loads from a data API that has stopped answering.
e2e_api_start
trap 'kill -CONT "$E2E_API_PID" 2>/dev/null || true; e2e_cleanup' EXIT
# Bytes that reached the data API's sockets and wait there unread: a request it has not taken.
unread() { ss -Htn state established "( sport = :$E2E_API_PORT )" | awk '{ n += $1 } END { print n + 0 }'; }
for state in shown hidden loading; do
  e2e_start 1
  e2e_wait_drawn 512 610 1
  case $state in
    hidden) hide ;;
    loading)
      kill -STOP "$E2E_API_PID"
      e2e_click 512 325 0
      for _ in $(seq 1 $((100 * E2E_SCALE))); do
        [ "$(unread)" -gt 0 ] && break
        e2e_alive
        sleep 0.1
      done
      [ "$(unread)" -gt 0 ] || e2e_fail "the tapped team's season was never asked for"
      ;;
  esac
  kill -TERM "$E2E_APP_PID" 2>/dev/null ||
    e2e_fail "the program ended by itself while $state, before SIGTERM: $(tail -3 "$E2E_ART/app.log")"
  wait_end "SIGTERM while $state"
  echo "SIGTERM while $state: status $E2E_STATUS"
  [ "$state" != loading ] || kill -CONT "$E2E_API_PID"
done
echo "PASS"
