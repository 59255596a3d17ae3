#!/usr/bin/env bash
# The single-game screen of the real program against the real data API: from the team screen through the season
# and game screens to the last game of the 2004 World Series; the circle and its final score, a touched bar's play
# text, the players view, the replay every two seconds with pause and scrubbing, BACK; then a 1975 game that has
# no play-by-play, reached the same way. Checked by pixels; the screenshots stay in artifacts/e2e/.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

e2e_api_start

GAP=0.8
GAME=SLN200410270
DOC=$(e2e_document "$GAME")
# The final score of the game logs, as the document carries it, and the number of events of the play-by-play.
AWAY_RUNS=$(grep -o '<away runs="[0-9]*"' <<<"$DOC" | head -1 | grep -o '[0-9]*')
HOME_RUNS=$(grep -o '<home runs="[0-9]*"' <<<"$DOC" | head -1 | grep -o '[0-9]*')
EVENTS=$(grep -o '<event ' <<<"$DOC" | wc -l)
[ "$AWAY_RUNS" = 3 ] && [ "$HOME_RUNS" = 0 ] || e2e_fail "the game logs give $AWAY_RUNS-$HOME_RUNS, not 3-0"
[ "$EVENTS" -gt 60 ] || e2e_fail "the document holds only $EVENTS events"
RED=BD3039  # the Red Sox, the user's team, in their own colour
NAVY=0C2340 # the Cardinals give way: both primaries are named red

# The middle of event I's touch sector at radius R.
sector_point() {
  awk -v i="$1" -v n="$2" -v r="$3" -v cx="$4" -v cy="$5" 'BEGIN {
    a = (5 + (i + 0.5) * 350 / n) * 3.14159265 / 180
    printf "%d %d\n", cx + r * sin(a) + 0.5, cy - r * cos(a) + 0.5 }'
}

# 1. By taps: the Red Sox on the team cards, the year on the season timeline, a game on the game timeline.
e2e_team_list
BOS=$(e2e_index_of BOS "${CODES[@]}")
mapfile -t SEASONS < <(e2e_season_years BOS)
# Starts the program and opens Boston's season YEAR and, on its game timeline (x 80..955), the game at X:
# open_game NAME YEAR X, with the screens on the way kept as NAME-seasons and NAME-games.
# The Red Sox badge at the top left: red_badge SHOT WHAT.
red_badge() { e2e_near "$1" 60 90 "$RED" 20 || e2e_fail "$2: $(e2e_describe "$1" 60 90)"; }
open_game() {
  e2e_start 1
  e2e_wait_drawn 512 610 2
  e2e_wait_screen "teams 0"
  e2e_centre_team "$BOS" "$GAP"
  sleep 1
  e2e_click_to "seasons 0" 512 325 "$GAP"
  e2e_shot_until "$1-seasons" 90 red_badge "VIEW TEAM did not open Boston's seasons"
  local season
  season=$(e2e_index_of "$2" "${SEASONS[@]}")
  e2e_click "$(e2e_timeline_touch_x "$season" "${#SEASONS[@]}")" 565 "$GAP"
  e2e_click_to "games 0" 885 107 "$GAP" # VIEW SEASON
  e2e_shot_until "$1-games" 90 red_badge "VIEW SEASON did not open Boston's $2 games"
  e2e_click "$3" 550 "$GAP"
  e2e_click_to "single 0" 910 107 "$GAP" # VIEW GAME
}
open_game single 2004 954 # the last game of the season: the last of the World Series
e2e_wait_drawn 90 90 2

# 2. The circle: every bar from the centre outwards in its team's colour, the final score in the middle.
circle() {
  local shot=$1 bx by coloured=0 i
  red_badge "$shot" "the badge is not the Red Sox'"
  read -r bx by <<<"$(e2e_ring_point 0 "$EVENTS" 137 512 359 1)"
  e2e_near "$shot" "$bx" "$by" "$RED" 30 || e2e_fail "the first bar (Red Sox batting) is not red: $(e2e_describe "$shot" "$bx" "$by")"
  for ((i = 0; i < EVENTS; i += 7)); do
    read -r bx by <<<"$(e2e_ring_point "$i" "$EVENTS" 137 512 359 1)"
    if e2e_near "$shot" "$bx" "$by" "$RED" 30 || e2e_near "$shot" "$bx" "$by" "$NAVY" 30; then coloured=$((coloured + 1)); fi
  done
  [ "$coloured" -ge $((EVENTS / 7 - 1)) ] || e2e_fail "only $coloured sampled bars show a team colour"
  e2e_more "$(e2e_share "$shot" 452 300 40 50 "$RED")" 5 || e2e_fail "no red $AWAY_RUNS left of the centre"
  e2e_more "$(e2e_share "$shot" 532 300 40 50 "$NAVY")" 5 || e2e_fail "no navy $HOME_RUNS right of the centre"
}
e2e_shot_until single-circle 90 circle

# 3. Touching a bar: the centre shows that event's play text.
read -r tx ty <<<"$(sector_point 20 "$EVENTS" 200 512 359)"
touched() {
  local bx by
  e2e_more "$(e2e_share "$1" 432 369 160 50 000000)" 2 || e2e_fail "no play text under the score"
  read -r bx by <<<"$(e2e_ring_point 21 "$EVENTS" 137 512 359 1)"
  e2e_near "$1" "$bx" "$by" 969696 14 || e2e_fail "the bar beside the touched one is not grey: $(e2e_describe "$1" "$bx" "$by")"
}
e2e_more 0.5 "$(e2e_share single-circle 432 399 160 30 000000)" || e2e_fail "the overview already showed text there"
xdotool mousemove "$tx" "$ty" mousedown 1
e2e_shot_until single-touched 90 touched
xdotool mouseup 1
sleep "$GAP"

# 4. The players: both teams listed; holding the first Red Sox batter greys everyone else's bars.
players() {
  local y
  e2e_more "$(e2e_share "$1" 525 200 120 22 "$NAVY")" 5 || e2e_fail "no CARDINALS heading"
  e2e_more "$(e2e_share "$1" 750 200 120 22 "$RED")" 5 || e2e_fail "no RED SOX heading"
  for y in 257 282 307; do
    e2e_more "$(e2e_share "$1" 525 $((y - 2)) 80 14 000000)" 3 || e2e_fail "no home batter at y $y"
    e2e_more "$(e2e_share "$1" 750 $((y - 2)) 80 14 000000)" 3 || e2e_fail "no away batter at y $y"
  done
}
e2e_click_to "single 1" 507 682 "$GAP"
e2e_shot_until single-players 90 players
held_batter() {
  local bx by
  read -r bx by <<<"$(e2e_ring_point 0 "$EVENTS" 137 256 384 0.85)"
  e2e_near "$1" "$bx" "$by" "$RED" 30 || e2e_fail "the held batter's first plate appearance is not red: $(e2e_describe "$1" "$bx" "$by")"
  read -r bx by <<<"$(e2e_ring_point 1 "$EVENTS" 137 256 384 0.85)"
  e2e_near "$1" "$bx" "$by" 969696 14 || e2e_fail "another batter's bar is not grey: $(e2e_describe "$1" "$bx" "$by")"
}
xdotool mousemove 770 257 mousedown 1
e2e_shot_until single-players-held 90 held_batter
xdotool mouseup 1
sleep "$GAP"

# 5. The replay: play, an event every two seconds on the timeline, pause, scrubbing.
played() { ! e2e_near "$1" "$(e2e_replay_x "$2" "$EVENTS")" 500 000000 60; }
replay_start() {
  played "$1" 0 || e2e_fail "the first event is not shown as played"
  ! played "$1" 1 || e2e_fail "the replay did not start at the first event"
}
e2e_click_to "single 2" 581 682 "$GAP"
e2e_shot_until single-replay 90 replay_start
play_at=$(date +%s.%N)
e2e_click 75 359 0
# Play steps to the next event at once, then one every two seconds: the third event comes after about four
# seconds, later on a loaded machine. The bound is the time the shot had finished by.
third() { played "$1" 2 || e2e_fail "the replay has not reached the third event"; }
e2e_shot_until single-replay-playing 90 third
shot_by=$(date +%s.%N)
beyond=$(awk -v a="$play_at" -v b="$shot_by" 'BEGIN { printf "%d", int((b - a) / 2) + 2 }')
echo "the third event played $(awk -v a="$play_at" -v b="$shot_by" 'BEGIN { printf "%.1f", b - a }') s after play"
! played single-replay-playing "$beyond" ||
  e2e_fail "the replay ran faster than an event every two seconds (event $beyond played by $(awk -v a="$play_at" -v b="$shot_by" 'BEGIN { printf "%.1f", b - a }') s)"
sleep "$GAP"
# Paused: by the first shot, an event's time after the tap, it has stopped; the second, as long again, shows
# no event more.
e2e_click 75 359 2.5
e2e_shot single-replay-paused
sleep 2.5
e2e_shot single-replay-still
cur=-1
for ((i = 1; i < EVENTS; i++)); do played single-replay-paused "$i" || break; cur=$i; done
played single-replay-still $((cur + 1)) && e2e_fail "the replay went on after pause"
scrubbed() {
  played "$1" 40 || e2e_fail "scrubbing to event 40 did not show it as played"
  ! played "$1" 41 || e2e_fail "scrubbing went past event 40"
}
e2e_click "$(e2e_replay_x 40 "$EVENTS")" 465 0
e2e_shot_until single-replay-scrubbed 90 scrubbed

# 6. BACK leaves the game for the game screen of the same season.
e2e_click_to "games 0" 940 710 "$GAP"
# The game screen again, its selection kept: the last game of the season stands out in the team colour.
same_game() { e2e_near "$1" 955 560 "$RED" 40 || e2e_fail "BACK did not return to the same game: $(e2e_describe "$1" 955 560)"; }
e2e_shot_until single-back 90 same_game
e2e_alive
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"

# 7. A regular-season game of 1975: no play-by-play, and nothing fails.
OLD=BOS197504080
OLD_DOC=$(e2e_document "$OLD")
grep -q '<event ' <<<"$OLD_DOC" && e2e_fail "$OLD unexpectedly has play-by-play"
e2e_document BOS1975 | grep -o '<game id="[A-Z0-9]*"' | head -1 | grep -q "\"$OLD\"" ||
  e2e_fail "$OLD is not the first game of Boston's 1975 schedule"
open_game single-1975 1975 81 # the first game of the season: opening day
e2e_wait_drawn 90 90 2
e2e_shot_until single-1975 90 red_badge "no Red Sox badge for the 1975 game"
e2e_click_to "single 1" 507 682 "$GAP"
line_up() { e2e_more "$(e2e_share "$1" 750 255 80 14 000000)" 3 || e2e_fail "no line-up listed for 1975"; }
e2e_shot_until single-1975-players 90 line_up
e2e_click_to "single 2" 581 682 "$GAP"
e2e_click 75 359 3
e2e_click 600 465 1
e2e_shot single-1975-replay
e2e_alive
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "single game: $EVENTS events, $AWAY_RUNS-$HOME_RUNS; the 1975 game without play-by-play"
