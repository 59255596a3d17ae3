#!/usr/bin/env bash
# The first screen of the real program with the shipped team list: the carousel of cards, dragging it, opening
# the centred team, coming back through the main menu, the grid, the map, zooming the map with a double tap,
# enlarging a circle and opening its team. Checked by pixels; the screenshots stay in artifacts/e2e/.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

[ -f "$E2E_ROOT/bin/data/images/selectATeam/map.png" ] || e2e_fail "the shipped images are missing"
e2e_team_list

# Index of the team whose colour the pixel shows, among the teams from FROM on; -1 for none.
which_team() {
  local shot=$1 x=$2 y=$3 from=$4 i
  for ((i = from; i < N; i++)); do
    if e2e_near "$shot" "$x" "$y" "${COLOURS[$i]}" 12; then echo "$i"; return; fi
  done
  echo -1
}

# The team screen has made way for the season screen: its loading or connection-error page (light where the
# cards were), or the loaded screen with its "BACK" at the bottom right, where the team screen has none.
# opened SHOT X Y, with X,Y a point that the screen left behind covered.
opened() {
  e2e_light "$1" "$2" "$3" || [ "$(e2e_darkest "$1" 918 696 60 24)" -lt 100 ]
}
# No data API runs for this script: a team opened ends on the season screen's connection-error page, as the
# program says, drawn where X,Y was covered: opened_on SHOT X Y WHAT.
opened_on() { opened "$1" "$2" "$3" || e2e_fail "$4: $(e2e_describe "$1" "$2" "$3")"; }

# Touches far enough apart in time that no two make a double tap.
GAP=0.8
ICON_Y=682
ICON_GRID=507
ICON_MAP=581

e2e_start 1
e2e_wait_drawn 512 610 2
e2e_wait_screen "teams 0"

# 1. The first screen: the carousel with the middle team of the list centred, "VIEW TEAM" below it.
MIDDLE=$((N / 2))
first_screen() {
  e2e_near "$1" 410 190 "${COLOURS[$MIDDLE]}" 12 ||
    e2e_fail "the centred card should show ${CODES[$MIDDLE]}'s colour #${COLOURS[$MIDDLE]}: $(e2e_describe "$1" 410 190)"
  [ "$(e2e_colours "$1" 470 560 90 20)" -gt 2 ] || e2e_fail "no \"VIEW TEAM\" under the card"
  e2e_light "$1" 512 610 || e2e_fail "the space under the button is not the background: $(e2e_describe "$1" 512 610)"
}
e2e_shot_until teams-first 90 first_screen

# 2. Dragging left brings later teams to the centre.
e2e_drag 820 325 460 325 1.2
later_centred() {
  [ "$(which_team "$1" 410 190 $((MIDDLE + 1)))" -ge 0 ] ||
    e2e_fail "after the drag the centred card shows no later team: $(e2e_describe "$1" 410 190)"
}
e2e_shot_until teams-dragged 90 later_centred
CENTRED=$(which_team teams-dragged 410 190 $((MIDDLE + 1)))
echo "dragged from ${CODES[$MIDDLE]} to ${CODES[$CENTRED]}"

# 3. Tapping the centred card opens its team: the season screen replaces the cards.
e2e_click_to "seasons error" 512 325 0.3
e2e_shot_until teams-opened 90 opened_on 410 190 "the cards are still shown after opening a team"
e2e_alive

# The program again from its start for each further road, on the team screen.
restart() {
  e2e_key Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
  e2e_launch "app-$1"
  sleep 1
  e2e_wait_drawn 512 610 2
  e2e_wait_screen "teams 0"
}

# 4. "VIEW TEAM" opens the centred team.
restart view-team
e2e_click_to "seasons error" 512 575 0.3
e2e_shot_until teams-view-team-opened 90 opened_on 410 190 "\"VIEW TEAM\" did not open the centred team"

restart grid-and-map
# 5. The grid: every team as a small lying card; the first one at the top left in its colour.
grid_first() {
  e2e_near "$1" 58 85 "${COLOURS[0]}" 16 || e2e_fail "the first grid card should show #${COLOURS[0]}: $(e2e_describe "$1" 58 85)"
}
e2e_click_to "teams 1" $ICON_GRID $ICON_Y "$GAP"
e2e_shot_until teams-grid 90 grid_first

# 6. The map: a circle for each team at its place; St. Louis (map 1160, 655) is drawn at 0.52 of it.
SLA=$(e2e_index_of SLA "${CODES[@]}")
st_louis() {
  e2e_near "$1" $((603 - 15)) 340 "${COLOURS[$SLA]}" 16 ||
    e2e_fail "no St. Louis circle at (603, 340): $(e2e_describe "$1" 588 340)"
}
e2e_click_to "teams 2" $ICON_MAP $ICON_Y "$GAP"
e2e_shot_until teams-map 90 st_louis

# 7. A double tap on an empty spot zooms the map to full size around it.
e2e_double_click 300 600 "$GAP"
TEX=$(e2e_index_of TEX "${CODES[@]}")
# Texas (map 975, 915) now sits at full size at (975 - 65, 915 - 770).
texas_zoomed() {
  e2e_near "$1" 882 145 "${COLOURS[$TEX]}" 16 ||
    e2e_fail "the zoomed map should show the Texas circle at full size: $(e2e_describe "$1" 882 145)"
}
e2e_shot_until teams-map-zoomed 90 texas_zoomed

# 8. The touch right after a double tap ends like a drag and selects nothing; the next tap on the circle
# enlarges it and brings it to the centre.
sleep $GAP
e2e_click 300 600 $GAP
e2e_click 910 145 "$GAP"
texas_enlarged() {
  e2e_near "$1" 402 324 "${COLOURS[$TEX]}" 16 ||
    e2e_fail "the enlarged Texas circle should fill the centre: $(e2e_describe "$1" 402 324)"
}
e2e_shot_until teams-map-selected 90 texas_enlarged

# 9. A tap on the enlarged circle opens Texas.
e2e_click_to "seasons error" 600 384 0.3
e2e_shot_until teams-map-opened 90 opened_on 402 324 "the map is still shown after opening Texas"

e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "PASS"
