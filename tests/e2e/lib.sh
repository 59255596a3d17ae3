# shellcheck shell=bash
# End-to-end driver: the real binary on a virtual X display, driven by xdotool, seen through screenshots.
# Source it, then: e2e_start; e2e_click X Y; e2e_shot NAME; e2e_pixel NAME X Y; e2e_key Escape; e2e_wait_exit.
# Exit statuses come back in E2E_STATUS. e2e_api_start brings up a data API of the script's own, which the
# program then fetches from.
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
E2E_APP_LOG=/dev/null
E2E_API_PID=""
E2E_KEEP_PIDS=()
# The program's exit status, for the scripts that source this file (e2e_wait_exit sets it).
export E2E_STATUS=0
# The data API's log holds this run's starts only.
rm -f "$E2E_ART/data-api.log"

# Waits end on their event; their limits scale on a slow machine (ZEPHLIN_WAIT_SCALE, a whole number).
E2E_SCALE=${ZEPHLIN_WAIT_SCALE:-1}
# This script's own data API: a port the system picks at its first start, kept when it starts again so that the
# program, pointed at it by ZEPHLIN_BASE_URL, finds it there after a RETRY. Never one found running.
E2E_API_PORT=0
E2E_API_URL=""

# Starts the data API (again on its earlier port, if it ran before) and waits for its serving line; its output
# goes to $E2E_ART/data-api.log. It is stopped by e2e_api_stop or on exit.
e2e_api_start() {
  [ -z "$E2E_API_PID" ] || return 0
  [ -x "$E2E_ALMANAC" ] || e2e_fail "no data API program at $E2E_ALMANAC: build the target almanac"
  [ -d "$E2E_ALMANAC_CACHE" ] || e2e_fail "no prepared data at $E2E_ALMANAC_CACHE: run ctest -R almanac.prepare"
  local log="$E2E_ART/data-api.log" from served _
  from=$(stat -c %s "$log" 2>/dev/null || echo 0)
  (cd "$E2E_ROOT" && exec "$E2E_ALMANAC" serve --port "$E2E_API_PORT" --cache "$E2E_ALMANAC_CACHE") \
    >>"$log" 2>&1 &
  E2E_API_PID=$!
  for _ in $(seq 1 $((1800 * E2E_SCALE))); do
    served=$(tail -c +$((from + 1)) "$log" | sed -n 's|^serving http://\([^/ ]*:[0-9]*\)/.*|\1|p' | head -1)
    if [ -n "$served" ]; then
      E2E_API_PORT=${served##*:}
      E2E_API_URL="http://$served"
      echo "data API serving on $E2E_API_URL/"
      return 0
    fi
    if ! kill -0 "$E2E_API_PID" 2>/dev/null; then
      E2E_API_PID=""
      e2e_fail "the data API ended at start-up (port $E2E_API_PORT): $(tail -c +$((from + 1)) "$log" | tail -3)"
    fi
    sleep 0.1
  done
  e2e_fail "the data API printed no serving line within $((180 * E2E_SCALE)) s (see $log)"
}

# A document as the data API serves it to the program: e2e_document NAME (without .xml).
e2e_document() {
  [ -n "$E2E_API_URL" ] || e2e_fail "e2e_document $1 before e2e_api_start"
  curl -sf --max-time $((60 * E2E_SCALE)) "$E2E_API_URL/$1.xml" || e2e_fail "the data API did not serve $1.xml"
}

# A club's season years in order, one a line: mapfile -t YEARS < <(e2e_season_years BOS).
e2e_season_years() { e2e_document "$1" | grep -o '<season year="[0-9]*"' | grep -o '[0-9]*'; }

# Stops the data API that e2e_api_start started, and waits until it is gone.
e2e_api_stop() {
  [ -n "$E2E_API_PID" ] || return 0
  kill "$E2E_API_PID" 2>/dev/null || true
  wait "$E2E_API_PID" 2>/dev/null || true
  E2E_API_PID=""
}

e2e_cleanup() {
  e2e_api_stop
  if [ -n "$E2E_APP_PID" ]; then
    kill "$E2E_APP_PID" 2>/dev/null || true
    # A program stuck in a frame does not see SIGTERM: never leave it behind.
    sleep 0.5
    kill -9 "$E2E_APP_PID" 2>/dev/null || true
  fi
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null || true
  # The screenshots still being written, then the raw frames (megabytes each) go.
  local pid
  for pid in "${E2E_KEEP_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -f "$E2E_ART"/.*.ppm
}
trap e2e_cleanup EXIT

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts the program from bin/ (its data folder is bin/data/, wherever the binary was built), its output in
# $E2E_ART/NAME.log. It fetches from this script's data API; a script that started none points it at port 1,
# where no data API listens, so that a stray load fails instead of reaching another run's almanac.
# The program reports each screen it draws (ZEPHLIN_SCREEN_REPORT), which e2e_wait_screen reads from that log.
e2e_launch() {
  local url=${E2E_API_URL:-http://127.0.0.1:1}/
  E2E_APP_LOG="$E2E_ART/$1.log"
  (cd "$E2E_ROOT/bin" && ZEPHLIN_BASE_URL=$url ZEPHLIN_SCREEN_REPORT=1 exec "$E2E_BIN") >"$E2E_APP_LOG" 2>&1 &
  E2E_APP_PID=$!
}

# The screen the program last said it drew: "teams 0" (a view and its sub-view 0..2), "seasons loading",
# "games error", "single 2", "menu", "about", "switching" (the blank frame between two views) or "starting".
e2e_screen() { sed -n 's/^zephlin screen: //p' "$E2E_APP_LOG" | tail -1; }

# Waits until the program says it draws SCREEN (see e2e_screen), for at most SECONDS (default 30, scaled).
# A tap that leaves the screen as it was passes at once: what it changed is for e2e_wait_until to see.
e2e_wait_screen() {
  local want=$1 seconds=${2:-$((90 * E2E_SCALE))}
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  while [ "$(e2e_screen)" != "$want" ]; do
    e2e_alive
    [ "$(date +%s%N)" -lt "$deadline" ] ||
      e2e_fail "the program did not show \"$want\" within $seconds s (its last screen: \"$(e2e_screen)\"; see $E2E_APP_LOG)"
    sleep 0.05
  done
}

# Taps X,Y and waits until the program says it draws SCREEN, then SETTLE seconds more (default 0.6: the next tap
# makes no double tap with this one): e2e_click_to SCREEN X Y [SETTLE].
e2e_click_to() {
  e2e_click "$2" "$3" 0
  e2e_wait_screen "$1"
  sleep "${4:-0.6}"
}

# Starts Xvfb on a free display and the program; a display of an earlier start goes first.
e2e_start() {
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
  fi
  local fifo display="" _
  # An Xvfb that ends at once may have lost a display number to another one starting beside it: it goes again.
  for _ in 1 2 3; do
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fifo" >"$E2E_ART/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    read -r -t $((180 * E2E_SCALE)) display <"$fifo" || display=""
    rm -f "$fifo"
    [ -z "$display" ] || break
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=""
  done
  [ -n "$display" ] || e2e_fail "Xvfb did not start in three tries of $((180 * E2E_SCALE)) s: $(tail -3 "$E2E_ART/xvfb.log")"
  export DISPLAY=":$display"
  e2e_launch app
  # The window exists once xdotool can find it.
  for _ in $(seq 1 $((1800 * E2E_SCALE))); do
    if xdotool search --name Zephlin >/dev/null 2>&1; then sleep "${1:-1}"; return 0; fi
    kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended at start-up: $(cat "$E2E_APP_LOG")"
    sleep 0.1
  done
  e2e_fail "no window named Zephlin appeared within $((180 * E2E_SCALE)) s"
}

# Waits until the pixel at X,Y is no longer black (the first frames and a slow sanitizer build show black),
# then lets the screen settle for SETTLE seconds.
e2e_wait_drawn() {
  local x=$1 y=$2 settle=${3:-1} r g b _
  for _ in $(seq 1 $((120 * E2E_SCALE))); do
    import -window root "$E2E_ART/.probe.png" 2>/dev/null || true
    read -r r g b <<<"$(e2e_pixel .probe "$x" "$y" 2>/dev/null || echo "0 0 0")"
    if [ $((r + g + b)) -gt 60 ]; then rm -f "$E2E_ART/.probe.png"; sleep "$settle"; return 0; fi
    e2e_alive
    sleep 0.5
  done
  e2e_fail "nothing was drawn at $x,$y within $((120 * E2E_SCALE)) probes"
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
e2e_shot() {
  import -window root "$E2E_ART/$1.png"
  rm -f "$E2E_ART/.$1.ppm"
}

# Takes shots as NAME until "PREDICATE NAME ARGS..." holds, for at most SECONDS; fails saying WHAT did not
# happen otherwise. e2e_wait_until NAME SECONDS WHAT PREDICATE ARGS...
# Polling grabs raw frames, which read far faster than PNG; the frame that passed (or the last one) is kept as
# NAME.png, written in the background.
e2e_wait_until() {
  local name=$1 seconds=$2 what=$3
  local predicate=$4
  shift 4
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  while :; do
    e2e_grab "$name"
    if "$predicate" "$name" "$@"; then
      e2e_keep "$name" &
      E2E_KEEP_PIDS+=($!)
      return 0
    fi
    e2e_alive
    if [ "$(date +%s%N)" -ge "$deadline" ]; then
      e2e_keep "$name"
      e2e_fail "$what did not happen within $seconds s (see $name.png)"
    fi
    sleep 0.1
  done
}

# Shoots NAME until "CHECK NAME ARGS..." passes, for at most SECONDS (scaled); a check that fails till then fails
# the script with its own message. The check may call e2e_fail: the tries before the last run in a subshell.
# e2e_shot_until NAME SECONDS CHECK ARGS...
e2e_shot_until() {
  local name=$1 seconds=$(($2 * E2E_SCALE)) out
  shift 2
  local deadline=$(($(date +%s%N) + seconds * 1000000000))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    e2e_shot "$name"
    if out=$("$1" "$name" "${@:2}" 2>&1); then
      [ -z "$out" ] || echo "$out"
      return 0
    fi
    e2e_alive
    sleep 0.3
  done
  e2e_shot "$name"
  "$1" "$name" "${@:2}"
}

# The screen as a raw frame for the readers below (e2e_rgb, e2e_near, e2e_darkest, e2e_share).
e2e_grab() { import -window root -depth 8 "ppm:$E2E_ART/.$1.ppm"; }
e2e_keep() { convert "$E2E_ART/.$1.ppm" "$E2E_ART/$1.png"; }
# The raw frame of a shot, made from its PNG when it was taken with e2e_shot.
e2e_frame() {
  local f="$E2E_ART/.$1.ppm"
  [ -f "$f" ] || convert "$E2E_ART/$1.png" -depth 8 "ppm:$f"
  echo "$f"
}

# Prints "r g b" of one pixel of a shot, read straight from its raw frame ("P6 W H 255" and RGB bytes).
e2e_rgb() {
  local f magic w h max
  f=$(e2e_frame "$1")
  { read -r magic; read -r w h; read -r max; } <"$f"
  [ "$magic" = P6 ] && [ "$max" = 255 ] || e2e_fail "$f is not an 8-bit raw frame"
  local header=$((${#magic} + ${#w} + ${#h} + ${#max} + 4))
  local -a rgb
  read -ra rgb < <(od -An -tu1 -v -j $((header + ($3 * w + $2) * 3)) -N3 "$f")
  echo "${rgb[*]}"
}
e2e_describe() { echo "$(e2e_rgb "$1" "$2" "$3") at $2,$3 in $1.png"; }

# Prints "r g b" of one pixel of a saved shot.
e2e_pixel() {
  convert "$E2E_ART/$1.png" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Whether a pixel of a shot is within TOLERANCE of the colour RRGGBB on every channel: e2e_near NAME X Y HEX TOL.
e2e_near() {
  local r g b hex=$4 tol=$5
  read -r r g b <<<"$(e2e_rgb "$1" "$2" "$3")"
  local er=$((16#${hex:0:2})) eg=$((16#${hex:2:2})) eb=$((16#${hex:4:2}))
  [ $((r > er ? r - er : er - r)) -le "$tol" ] && [ $((g > eg ? g - eg : eg - g)) -le "$tol" ] &&
    [ $((b > eb ? b - eb : eb - b)) -le "$tol" ]
}

# Darkest grey (0-255) of a rectangle of a shot: e2e_darkest NAME X Y W H.
e2e_darkest() {
  convert "$(e2e_frame "$1")" -crop "$4x$5+$2+$3" +repage -colorspace gray -format "%[fx:int(255*minima)]" info:
}

# Percentage (0-100, with decimals) of a rectangle's pixels within 12 % of the colour RRGGBB:
# e2e_share NAME X Y W H HEX. Compare it with e2e_more.
e2e_share() {
  convert "$(e2e_frame "$1")" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill black -opaque "#$6" -fill white \
    +opaque black -format "%[fx:100*(1-mean)]" info:
}

# Percentage (0-100, whole) of near-white pixels in a rectangle of a shot: e2e_white_share NAME X Y W H.
e2e_white_share() {
  convert "$(e2e_frame "$1")" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 85% \
    -format "%[fx:int(100*mean)]" info:
}

# Whether a pixel of a shot is the background paper, light on every channel: e2e_light NAME X Y.
e2e_light() {
  local r g b
  read -r r g b <<<"$(e2e_rgb "$1" "$2" "$3")"
  [ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 170 ]
}

# Whether the number A is greater than B, decimals included: e2e_more A B.
e2e_more() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Number of distinct colours in a rectangle of a shot (1 means uniform).
e2e_colours() {
  convert "$(e2e_frame "$1")" -crop "$4x$5+$2+$3" +repage -format "%k" info:
}

# Waits for the program to end and leaves its exit status in E2E_STATUS (call it directly, not in $(...)).
e2e_wait_exit() {
  E2E_STATUS=0
  local _
  for _ in $(seq 1 $((300 * E2E_SCALE))); do
    if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
      wait "$E2E_APP_PID" || E2E_STATUS=$?
      E2E_APP_PID=""
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "the program did not end within $((90 * E2E_SCALE)) s"
}

# The shipped team list in list order: CODES, COLOURS (RRGGBB) and their count N.
e2e_team_list() {
  local teams="$E2E_ROOT/bin/data/xml/teams.xml"
  [ -f "$teams" ] || e2e_fail "no shipped team list at $teams"
  mapfile -t CODES < <(grep -o 'teamID="[^"]*"' "$teams" | sed 's/teamID="\(.*\)"/\1/')
  mapfile -t COLOURS < <(grep -o 'primaryColorHex="0x[0-9A-Fa-f]*"' "$teams" | sed 's/.*"0x\(.*\)"/\1/')
  N=${#CODES[@]}
  [ "$N" -gt 0 ] && [ "${#COLOURS[@]}" = "$N" ] || e2e_fail "the team list gives $N teams and ${#COLOURS[@]} colours"
}

# Prints the index of VALUE among the ITEMS, failing when it is not there: e2e_index_of VALUE ITEMS...
# A "year ..." item matches by its first word.
e2e_index_of() {
  local value=$1 i=0 item
  shift
  for item in "$@"; do
    [ "${item%% *}" = "$value" ] && { echo "$i"; return; }
    i=$((i + 1))
  done
  e2e_fail "no $value among the $# given"
}

# Brings team INDEX of the N in CODES to the centre of the carousel, from the first screen, where the middle team
# is: each drag over the whole carousel moves ten cards back, a tap on the left neighbour one. GAP seconds follow
# each tap, so that no two make a double tap: e2e_centre_team INDEX GAP.
e2e_centre_team() {
  local back=$(((N / 2 - $1 + N) % N)) i
  while [ "$back" -ge 10 ]; do
    e2e_drag 60 325 1020 325 0.6
    back=$((back - 10))
  done
  for ((i = 0; i < back; i++)); do e2e_click 284 325 "$2"; done
}

# The season and game timelines: N bars over x 80..955, where a touch selects trunc(fraction * N). The touch
# that selects entry I, and the x of entry I's bar.
e2e_timeline_touch_x() { echo $((80 + (2 * $1 + 1) * 875 / (2 * $2))); }
e2e_timeline_bar_x() { echo $((80 + $1 * 875 / ($2 - 1))); }

# The single game's replay timeline: the x of event I of N, over x 300..925.
e2e_replay_x() { awk -v i="$1" -v n="$2" 'BEGIN { printf "%d", 300 + i * 625 / n + 2 }'; }

# A point "X Y" on the ray through bar I of N events at radius R from a game circle at CX,CY of scale S:
# e2e_ring_point I N R CX CY S.
e2e_ring_point() {
  awk -v i="$1" -v n="$2" -v r="$3" -v cx="$4" -v cy="$5" -v s="$6" 'BEGIN {
    a = (9 + i * 342 / n) * 3.14159265 / 180
    printf "%d %d\n", cx + s * (4 * cos(a) + r * sin(a)) + 0.5, cy + s * (4 * sin(a) - r * cos(a)) + 0.5 }'
}
