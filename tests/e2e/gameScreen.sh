#!/usr/bin/env bash
# The game screen of the real program against the real data API: Boston 2004 from the team screen through the
# season screen; on the timeline the last regular-season game, then the last game of the World Series; the
# standings list of that day; the bubble chart settling; a bubble picked up and dragged; the way back from the
# game keeping the selected game. Checked by pixels; the screenshots stay in artifacts/e2e/.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

[ -f "$E2E_ROOT/bin/data/xml/standings/2004.xml" ] ||
  e2e_fail "no standings files: run bin/almanac standings from $E2E_ROOT"
e2e_api_start

e2e_team_list
BOS=$(e2e_index_of BOS "${CODES[@]}")
RED=BD3039

# Boston's seasons and its 2004 schedule, as the program will read them.
mapfile -t YEARS < <(e2e_season_years BOS)
SEASON=$(e2e_index_of 2004 "${YEARS[@]}")
SCHEDULE=$(e2e_document BOS2004)
GAMES=$(grep -c '<game ' <<<"$SCHEDULE")
REGULAR=$(grep -o 'playoffgame="0"' <<<"$SCHEDULE" | wc -l)
echo "Boston: ${#YEARS[@]} seasons, 2004 is season $SEASON; $GAMES games of which $REGULAR in the regular season"

GAP=0.8
ICON_Y=682
ICON_BUBBLES=507
ICON_LIST=581

e2e_start 1
e2e_wait_drawn 512 610 2
e2e_wait_screen "teams 0"

# 1. The team screen: Boston to the centre, "VIEW TEAM".
e2e_centre_team "$BOS" 1.0
e2e_shot game-e2e-teams
e2e_near game-e2e-teams 410 190 "$RED" 16 || e2e_fail "Boston is not centred: $(e2e_describe game-e2e-teams 410 190)"
sleep $GAP
e2e_click_to "seasons 0" 512 575 2.0

# 2. The season screen: 2004 on its timeline (band y 530..600), then "VIEW SEASON" at (825, 85).
e2e_wait_drawn 90 60 1 || true
e2e_shot game-e2e-seasons
e2e_near game-e2e-seasons 55 90 "$RED" 20 ||
  e2e_fail "VIEW TEAM did not open Boston's seasons: $(e2e_describe game-e2e-seasons 55 90)"
sleep $GAP
e2e_click "$(e2e_timeline_touch_x "$SEASON" "${#YEARS[@]}")" 565 1.0
sleep $GAP
e2e_click_to "games 0" 880 105 2.0

# 3. The game screen opens on the cards, the middle game selected.
e2e_wait_drawn 512 350 2
e2e_shot game-e2e-cards
e2e_near game-e2e-cards 55 90 "$RED" 20 || e2e_fail "no Boston badge on the game screen: $(e2e_describe game-e2e-cards 55 90)"
e2e_near game-e2e-cards 340 230 "$RED" 24 || e2e_fail "no game card in the centre: $(e2e_describe game-e2e-cards 340 230)"
e2e_near game-e2e-cards "$(e2e_timeline_bar_x $((GAMES / 2)) "$GAMES")" 565 "$RED" 40 ||
  e2e_fail "the middle game is not selected on the timeline: $(e2e_describe game-e2e-cards "$(e2e_timeline_bar_x $((GAMES / 2)) "$GAMES")" 565)"

# 4. The last regular-season game, then the last game of the World Series.
# Game I stands out on the timeline and the cards have followed it.
game_shown() { e2e_near "$1" "$(e2e_timeline_bar_x "$2" "$GAMES")" 565 "$RED" 40 && e2e_near "$1" 340 230 "$RED" 24; }
for target in $((REGULAR - 1)) $((GAMES - 1)); do
  sleep $GAP
  e2e_click "$(e2e_timeline_touch_x "$target" "$GAMES")" 550 0
  e2e_wait_until "game-e2e-game-$target" $((90 * E2E_SCALE)) "game $target selected, its card in the centre" \
    game_shown "$target"
done

# 5. The standings list of that day (a World Series game shows the last regular-season day): the American
# League in three columns of five, four and five, the East in one column of five lines, nothing below.
sleep $GAP
e2e_click_to "games 2" $ICON_LIST $ICON_Y 1.5
e2e_shot game-e2e-list
[ "$(e2e_white_share game-e2e-list 165 195 220 45)" -gt 10 ] || e2e_fail "no \"STANDINGS\" heading"
for row in 0 1 2 3 4; do
  y=$((285 + 24 * row))
  [ "$(e2e_white_share game-e2e-list 690 "$y" 150 20)" -gt 3 ] || e2e_fail "no line $((row + 1)) in the East's column"
done
[ "$(e2e_white_share game-e2e-list 690 $((285 + 24 * 5)) 150 60)" -eq 0 ] || e2e_fail "more than five lines in the East"
e2e_near game-e2e-list 600 470 "$RED" 24 || e2e_fail "the panel is not in Boston's colour"

# 6. The bubbles fall and settle: two frames a second apart show the heap where it was (a creeping heap changes a
# few thousand pixels of the 234000; a falling or rolling one many more). The world steps once a frame, so on a
# busy machine the heap comes to rest later: the frames are taken until it has, within a generous limit.
held_still() {
  sleep 1
  e2e_grab "$1-later"
  local changed
  changed=$(compare -metric AE -fuzz 10% "$E2E_ART/.$1.ppm" "$E2E_ART/.$1-later.ppm" -crop 900x260+50+165 null: 2>&1 ||
    true)
  echo "bubbles: $changed pixels changed in a second"
  [ "${changed%%.*}" -lt 8000 ] 2>/dev/null
}
sleep $GAP
e2e_click_to "games 1" $ICON_BUBBLES $ICON_Y 8
e2e_wait_until game-e2e-bubbles $((180 * E2E_SCALE)) "the bubbles settling" held_still
e2e_keep game-e2e-bubbles-later
[ "$(e2e_white_share game-e2e-bubbles 525 330 450 90)" -gt 20 ] || e2e_fail "no heap at the bottom of the East's box"

# 7. A bubble picked up and dragged: the middle of the longest white run along y 400 in the East's box lies under
# the centre of its widest white bubble. The heap still creeps (the bubbles roll without damping), so the shot is
# taken right before the press.
e2e_shot game-e2e-pick
PX=$(convert "$E2E_ART/game-e2e-pick.png" -crop 440x1+530+400 +repage -colorspace gray -threshold 85% txt:- |
  awk -F'[,:]' '/#FFFFFF/ { x = $1 + 0; if (x == last + 1) run++; else { run = 1; start = x } last = x
                 if (run > best) { best = run; mid = start + int(run / 2) } }
                END { if (best > 10) print 530 + mid }')
[ -n "$PX" ] || e2e_fail "no bubble found along y 400"
xdotool mousemove "$PX" 400 mousedown 1
for i in $(seq 1 12); do
  xdotool mousemove $((PX + (750 - PX) * i / 12)) $((400 + (250 - 400) * i / 12))
  sleep 0.05
done
# The bubble follows the finger a frame at a time: a busy machine brings it there later.
held() { [ "$(e2e_white_share "$1" 710 210 80 80)" -gt 70 ]; }
e2e_wait_until game-e2e-held $((90 * E2E_SCALE)) "a held bubble on the finger at (750, 250)" held
xdotool mouseup 1
released() { ! [ "$(e2e_white_share "$1" 710 210 80 80)" -ge 40 ]; }
e2e_wait_until game-e2e-released $((90 * E2E_SCALE)) "the bubble falling when let go" released

# 8. "VIEW GAME" opens the selected game; back on the game screen (main menu, VIEW GAMES) it is still selected.
sleep $GAP
e2e_click_to "single 0" 900 105 1.5
e2e_click_to menu 100 720 $GAP   # the main menu
e2e_click_to "games 0" 512 406 2.0   # VIEW GAMES
e2e_shot game-e2e-back
e2e_near game-e2e-back "$(e2e_timeline_bar_x $((GAMES - 1)) "$GAMES")" 565 "$RED" 40 ||
  e2e_fail "coming back lost the selected game: $(e2e_describe game-e2e-back "$(e2e_timeline_bar_x $((GAMES - 1)) "$GAMES")" 565)"

e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "PASS"
