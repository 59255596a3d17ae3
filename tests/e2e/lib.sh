# End-to-end driver: the real binary on a virtual X display, driven by xdotool, seen through screenshots.
# Source it, then: e2e_start; e2e_click X Y; e2e_shot NAME; e2e_pixel NAME X Y; e2e_key Escape; e2e_wait_exit.
# Exit statuses come back in E2E_STATUS.
set -euo pipefail

E2E_ROOT=${E2E_ROOT:?E2E_ROOT must name the project root}
E2E_BIN=${E2E_BIN:-$E2E_ROOT/bin/zephlin}
E2E_ART=${E2E_ART:-$E2E_ROOT/artifacts/e2e}
# The data API program and its unpacked data, the build folder's own (ctest passes both).
E2E_ALMANAC=${E2E_ALMANAC:-$E2E_ROOT/bin/almanac}
E2E_ALMANAC_CACHE=${E2E_ALMANAC_CACHE:-$E2E_ROOT/build/data-cache}
mkdir -p "$E2E_ART"
E2E_XVFB_PID=""
E2E_APP_PID=""

e2e_cleanup() {
  if [ -n "$E2E_APP_PID" ]; then
    kill "$E2E_APP_PID" 2>/dev/null || true
    # A program stuck in a frame does not see SIGTERM: never leave it behind.
    sleep 0.5
    kill -9 "$E2E_APP_PID" 2>/dev/null || true
  fi
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
}
trap e2e_cleanup EXIT

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program from bin/ (its data folder is bin/data/, wherever the binary was built), its output in
# $E2E_ART/NAME.log.
e2e_launch() {
  (cd "$E2E_ROOT/bin" && exec "$E2E_BIN") >"$E2E_ART/$1.log" 2>&1 &
  E2E_APP_PID=$!
}

# Starts Xvfb on a free display and the program.
e2e_start() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fifo" >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  local display
  read -r -t 20 display <"$fifo" || e2e_fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$display"
  e2e_launch app
  # The window exists once xdotool can find it.
  for _ in $(seq 1 100); do
    if xdotool search --name Zephlin >/dev/null 2>&1; then sleep "${1:-1}"; return 0; fi
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended at start-up: $(cat "$E2E_ART/app.log")"
    sleep 0.1
  done
  e2e_fail "no window named Zephlin appeared"
}

# Waits until the pixel at X,Y is no longer black (the first frames and a slow sanitizer build show black),
# then lets the screen settle for SETTLE seconds.
e2e_wait_drawn() {
  local x=$1 y=$2 settle=${3:-1} r g b _
  for _ in $(seq 1 120); do
    import -window root "$E2E_ART/.probe.png" 2>/dev/null || true
    read -r r g b <<<"$(convert "$E2E_ART/.probe.png" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info: 2>/dev/null || echo "0 0 0")"
    if [ $((r + g + b)) -gt 60 ]; then rm -f "$E2E_ART/.probe.png"; sleep "$settle"; return 0; fi
    e2e_alive
    sleep 0.5
  done
  e2e_fail "nothing was drawn at $x,$y within a minute"
}

e2e_alive() { kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program is no longer running"; }
e2e_click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.3}"; }
e2e_double_click() { xdotool mousemove "$1" "$2" click --repeat 2 --delay 120 1; sleep "${3:-0.5}"; }
e2e_drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  local steps=10 i
  for i in $(seq 1 $steps); do
    xdotool mousemove $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps ))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep "${5:-0.5}"
}
e2e_key() { xdotool key "$1"; }

# Saves the screen as $E2E_ART/NAME.png.
e2e_shot() { import -window root "$E2E_ART/$1.png"; }

# Prints "r g b" of one pixel of a saved shot.
e2e_pixel() {
  convert "$E2E_ART/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Number of distinct colours in a rectangle of a shot (1 means uniform).
e2e_colours() {
  convert "$E2E_ART/$1.png" -crop "$4x$5+$2+$3" +repage -format "%k" info:
}

# Waits for the program to end and leaves its exit status in E2E_STATUS (call it directly, not in $(...)).
e2e_wait_exit() {
  E2E_STATUS=0
  local _
  for _ in $(seq 1 100); do
    if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
      wait "$E2E_APP_PID" || E2E_STATUS=$?
      E2E_APP_PID=""
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the program did not end"
}
