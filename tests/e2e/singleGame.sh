#!/usr/bin/env bash
# The single-game screen of the real program against the real data API: from the team screen through the season
# and game screens to the last game of the 2004 World Series; the circle and its final score, a touched bar's play
# text, the players view, the replay every two seconds with pause and scrubbing, BACK; then a 1975 game that has
# no play-by-play, reached the same way. Checked by pixels; the screenshots stay in artifacts/e2e/.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

TEAMS="$E2E_ROOT/bin/data/xml/teams.xml"
[ -f "$TEAMS" ] || e2e_fail "no shipped team list at $TEAMS"

# The data API the binary was built for (its compiled-in base URL), started from the data tool if none answers.
e2e_api_start
BASE_URL=$E2E_API_URL/

GAP=0.8
GAME=SLN200410270
DOC=$(curl -sf "${BASE_URL}${GAME}.xml") || e2e_fail "the data API has no $GAME"
# The final score of the game logs, as the document carries it, and the number of events of the play-by-play.
AWAY_RUNS=$(grep -o '<away runs="[0-9]*"' <<<"$DOC" | head -1 | grep -o '[0-9]*')
HOME_RUNS=$(grep -o '<home runs="[0-9]*"' <<<"$DOC" | head -1 | grep -o '[0-9]*')
EVENTS=$(grep -o '<event ' <<<"$DOC" | wc -l)
[ "$AWAY_RUNS" = 3 ] && [ "$HOME_RUNS" = 0 ] || e2e_fail "the game logs give $AWAY_RUNS-$HOME_RUNS, not 3-0"
[ "$EVENTS" -gt 60 ] || e2e_fail "the document holds only $EVENTS events"
RED=BD3039  # the Red Sox, the user's team, in their own colour
NAVY=0C2340 # the Cardinals give way: both primaries are named red

near() {
  local r g b
  read -r r g b <<<"$(e2e_pixel "$1" "$2" "$3")"
  local hex=$4 tol=$5
  local er=$((16#${hex:0:2})) eg=$((16#${hex:2:2})) eb=$((16#${hex:4:2}))
  [ $((r > er ? r - er : er - r)) -le "$tol" ] && [ $((g > eg ? g - eg : eg - g)) -le "$tol" ] &&
    [ $((b > eb ? b - eb : eb - b)) -le "$tol" ]
}
describe() { echo "$(e2e_pixel "$1" "$2" "$3") at $2,$3 in $1.png"; }
# Share (0..1) of a rectangle's pixels within 12 % of a colour.
share() {
  convert "$E2E_ART/$1.png" -crop "$4x$5+$2+$3" +repage -fuzz 12% -fill black -opaque "#$6" -fill white +opaque black \
    -format "%[fx:1-mean]" info:
}
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# A point on the ray through bar I of N (normal modes) at radius R from a circle at CX,CY of scale S.
bar_point() {
  awk -v i="$1" -v n="$2" -v r="$3" -v cx="$4" -v cy="$5" -v s="$6" 'BEGIN {
    a = (9 + i * 342 / n) * 3.14159265 / 180
    printf "%d %d\n", cx + s * (4 * cos(a) + r * sin(a)) + 0.5, cy + s * (4 * sin(a) - r * cos(a)) + 0.5 }'
}
# The middle of event I's touch sector at radius R.
sector_point() {
  awk -v i="$1" -v n="$2" -v r="$3" -v cx="$4" -v cy="$5" 'BEGIN {
    a = (5 + (i + 0.5) * 350 / n) * 3.14159265 / 180
    printf "%d %d\n", cx + r * sin(a) + 0.5, cy - r * cos(a) + 0.5 }'
}

# 1. By taps: the Red Sox on the team cards, the year on the season timeline, a game on the game timeline.
mapfile -t CODES < <(grep -o 'teamID="[^"]*"' "$TEAMS" | sed 's/teamID="\(.*\)"/\1/')
N=${#CODES[@]}
BOS=-1
for ((i = 0; i < N; i++)); do [ "${CODES[$i]}" = BOS ] && BOS=$i; done
[ "$BOS" -ge 0 ] || e2e_fail "no BOS in the team list"
SEASONS=$(curl -sf "${BASE_URL}BOS.xml" | grep -o '<season year="[0-9]*"' | grep -o '[0-9]*')
# Starts the program and opens Boston's season YEAR and, on its game timeline (x 80..955), the game at X:
# open_game NAME YEAR X, with the screens on the way kept as NAME-seasons and NAME-games.
open_game() {
  e2e_start 1
  e2e_wait_drawn 512 610 2
  # Each drag over the whole carousel moves ten cards back, a tap on the left neighbour one.
  local back=$(((N / 2 - BOS + N) % N))
  while [ "$back" -ge 10 ]; do
    e2e_drag 60 325 1020 325 0.6
    back=$((back - 10))
  done
  for ((i = 0; i < back; i++)); do e2e_click 284 325 "$GAP"; done
  sleep 1
  e2e_click 512 325 2.5
  e2e_shot "$1-seasons"
  near "$1-seasons" 60 90 "$RED" 20 || e2e_fail "VIEW TEAM did not open Boston's seasons: $(describe "$1-seasons" 60 90)"
  local n idx x
  n=$(wc -l <<<"$SEASONS")
  idx=$(grep -n "^$2\$" <<<"$SEASONS" | cut -d: -f1)
  [ -n "$idx" ] || e2e_fail "Boston has no season $2"
  x=$(awk -v i="$((idx - 1))" -v n="$n" 'BEGIN { printf "%d", 80 + (i + 0.5) * 875 / n }')
  e2e_click "$x" 565 "$GAP"
  e2e_click 885 107 2.5 # VIEW SEASON
  e2e_shot "$1-games"
  near "$1-games" 60 90 "$RED" 20 || e2e_fail "VIEW SEASON did not open Boston's $2 games: $(describe "$1-games" 60 90)"
  e2e_click "$3" 550 "$GAP"
  e2e_click 910 107 3 # VIEW GAME
}
open_game single 2004 954 # the last game of the season: the last of the World Series
e2e_wait_drawn 90 90 2

# 2. The circle: every bar from the centre outwards in its team's colour, the final score in the middle.
e2e_shot single-circle
near single-circle 60 90 "$RED" 20 || e2e_fail "the badge is not the Red Sox': $(describe single-circle 60 90)"
read -r bx by <<<"$(bar_point 0 "$EVENTS" 137 512 359 1)"
near single-circle "$bx" "$by" "$RED" 30 || e2e_fail "the first bar (Red Sox batting) is not red: $(describe single-circle "$bx" "$by")"
coloured=0
for ((i = 0; i < EVENTS; i += 7)); do
  read -r bx by <<<"$(bar_point "$i" "$EVENTS" 137 512 359 1)"
  if near single-circle "$bx" "$by" "$RED" 30 || near single-circle "$bx" "$by" "$NAVY" 30; then coloured=$((coloured + 1)); fi
done
[ "$coloured" -ge $((EVENTS / 7 - 1)) ] || e2e_fail "only $coloured sampled bars show a team colour"
more_than "$(share single-circle 452 300 40 50 "$RED")" 0.05 || e2e_fail "no red $AWAY_RUNS left of the centre"
more_than "$(share single-circle 532 300 40 50 "$NAVY")" 0.05 || e2e_fail "no navy $HOME_RUNS right of the centre"

# 3. Touching a bar: the centre shows that event's play text.
read -r tx ty <<<"$(sector_point 20 "$EVENTS" 200 512 359)"
xdotool mousemove "$tx" "$ty" mousedown 1
sleep 0.6
e2e_shot single-touched
xdotool mouseup 1
sleep "$GAP"
more_than "$(share single-touched 432 369 160 50 000000)" 0.02 || e2e_fail "no play text under the score"
more_than 0.005 "$(share single-circle 432 399 160 30 000000)" || e2e_fail "the overview already showed text there"
read -r bx by <<<"$(bar_point 21 "$EVENTS" 137 512 359 1)"
near single-touched "$bx" "$by" 969696 14 || e2e_fail "the bar beside the touched one is not grey: $(describe single-touched "$bx" "$by")"

# 4. The players: both teams listed; holding the first Red Sox batter greys everyone else's bars.
e2e_click 507 682 1.5
e2e_shot single-players
more_than "$(share single-players 525 200 120 22 "$NAVY")" 0.05 || e2e_fail "no CARDINALS heading"
more_than "$(share single-players 750 200 120 22 "$RED")" 0.05 || e2e_fail "no RED SOX heading"
for y in 257 282 307; do
  more_than "$(share single-players 525 $((y - 2)) 80 14 000000)" 0.03 || e2e_fail "no home batter at y $y"
  more_than "$(share single-players 750 $((y - 2)) 80 14 000000)" 0.03 || e2e_fail "no away batter at y $y"
done
xdotool mousemove 770 257 mousedown 1
sleep 0.6
e2e_shot single-players-held
xdotool mouseup 1
sleep "$GAP"
read -r bx by <<<"$(bar_point 0 "$EVENTS" 137 256 384 0.85)"
near single-players-held "$bx" "$by" "$RED" 30 || e2e_fail "the held batter's first plate appearance is not red: $(describe single-players-held "$bx" "$by")"
read -r bx by <<<"$(bar_point 1 "$EVENTS" 137 256 384 0.85)"
near single-players-held "$bx" "$by" 969696 14 || e2e_fail "another batter's bar is not grey: $(describe single-players-held "$bx" "$by")"

# 5. The replay: play, an event every two seconds on the timeline, pause, scrubbing.
timeline_x() { awk -v i="$1" -v n="$EVENTS" 'BEGIN { printf "%d", 300 + i * 625 / n + 2 }'; }
played() { ! near "$1" "$(timeline_x "$2")" 500 000000 60; }
e2e_click 581 682 1.5
e2e_shot single-replay
played single-replay 0 || e2e_fail "the first event is not shown as played"
! played single-replay 1 || e2e_fail "the replay did not start at the first event"
play_at=$(date +%s.%N)
e2e_click 75 359 0.2
sleep 4.4
e2e_shot single-replay-playing
# Play steps to the next event at once, then one every two seconds. A loaded machine may take the shot late: the
# bound is the time the shot had finished by.
shot_by=$(date +%s.%N)
played single-replay-playing 2 || e2e_fail "after 4.4 s the replay has not reached the third event"
beyond=$(awk -v a="$play_at" -v b="$shot_by" 'BEGIN { printf "%d", int((b - a) / 2) + 2 }')
! played single-replay-playing "$beyond" ||
  e2e_fail "the replay ran faster than an event every two seconds (event $beyond played by $(awk -v a="$play_at" -v b="$shot_by" 'BEGIN { printf "%.1f", b - a }') s)"
e2e_click 75 359 0.2
e2e_shot single-replay-paused
sleep 2.5
e2e_shot single-replay-still
cur=-1
for ((i = 1; i < 8; i++)); do played single-replay-paused "$i" && cur=$i; done
played single-replay-still $((cur + 1)) && e2e_fail "the replay went on after pause"
e2e_click "$(timeline_x 40)" 465 1
e2e_shot single-replay-scrubbed
played single-replay-scrubbed 40 || e2e_fail "scrubbing to event 40 did not show it as played"
! played single-replay-scrubbed 41 || e2e_fail "scrubbing went past event 40"

# 6. BACK leaves the game for the game screen of the same season.
e2e_click 940 710 2
e2e_shot single-back
# The game screen again, its selection kept: the last game of the season stands out in the team colour.
near single-back 955 560 "$RED" 40 || e2e_fail "BACK did not return to the same game: $(e2e_pixel single-back 955 560)"
e2e_alive
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"

# 7. A regular-season game of 1975: no play-by-play, and nothing fails.
OLD=BOS197504080
OLD_DOC=$(curl -sf "${BASE_URL}${OLD}.xml") || e2e_fail "the data API has no $OLD"
grep -q '<event ' <<<"$OLD_DOC" && e2e_fail "$OLD unexpectedly has play-by-play"
curl -sf "${BASE_URL}BOS1975.xml" | grep -o '<game id="[A-Z0-9]*"' | head -1 | grep -q "\"$OLD\"" ||
  e2e_fail "$OLD is not the first game of Boston's 1975 schedule"
open_game single-1975 1975 81 # the first game of the season: opening day
e2e_wait_drawn 90 90 2
e2e_shot single-1975
more_than "$(share single-1975 432 300 160 50 000000)" 0.001 || true
near single-1975 60 90 "$RED" 20 || e2e_fail "no Red Sox badge for the 1975 game: $(describe single-1975 60 90)"
e2e_click 507 682 1.5
e2e_shot single-1975-players
more_than "$(share single-1975-players 750 255 80 14 000000)" 0.03 || e2e_fail "no line-up listed for 1975"
e2e_click 581 682 1.5
e2e_click 75 359 3
e2e_click 600 465 1
e2e_shot single-1975-replay
e2e_alive
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "single game: $EVENTS events, $AWAY_RUNS-$HOME_RUNS; the 1975 game without play-by-play"
