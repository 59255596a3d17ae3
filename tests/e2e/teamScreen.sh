#!/usr/bin/env bash
# The first screen of the real program with the shipped team list: the carousel of cards, dragging it, opening
# the centred team, coming back through the main menu, the grid, the map, zooming the map with a double tap,
# enlarging a circle and opening its team. Checked by pixels; the screenshots stay in artifacts/e2e/.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

TEAMS="$E2E_ROOT/bin/data/xml/teams.xml"
[ -f "$TEAMS" ] || e2e_fail "no shipped team list at $TEAMS"
[ -f "$E2E_ROOT/bin/data/images/selectATeam/map.png" ] || e2e_fail "the shipped images are missing"

# The team list's colours, one "0xRRGGBB" per line in list order, and the codes likewise.
mapfile -t COLOURS < <(grep -o 'primaryColorHex="0x[0-9A-Fa-f]*"' "$TEAMS" | sed 's/.*"0x\(.*\)"/\1/')
mapfile -t CODES < <(grep -o 'teamID="[^"]*"' "$TEAMS" | sed 's/teamID="\(.*\)"/\1/')
N=${#COLOURS[@]}
[ "$N" -gt 0 ] || e2e_fail "the team list holds no teams"

# near SHOT X Y HEX TOLERANCE: whether the pixel is within the tolerance of the colour on every channel.
near() {
  local r g b
  read -r r g b <<<"$(e2e_pixel "$1" "$2" "$3")"
  local hex=$4 tol=$5
  local er=$((16#${hex:0:2})) eg=$((16#${hex:2:2})) eb=$((16#${hex:4:2}))
  [ $((r > er ? r - er : er - r)) -le "$tol" ] && [ $((g > eg ? g - eg : eg - g)) -le "$tol" ] &&
    [ $((b > eb ? b - eb : eb - b)) -le "$tol" ]
}
describe() { echo "$(e2e_pixel "$1" "$2" "$3") at $2,$3 in $1.png"; }
# The background paper, light on every channel.
light() {
  local r g b
  read -r r g b <<<"$(e2e_pixel "$1" "$2" "$3")"
  [ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 170 ]
}
# Index of the team whose colour the pixel shows, among the teams from FROM on; -1 for none.
which_team() {
  local shot=$1 x=$2 y=$3 from=$4 i
  for ((i = from; i < N; i++)); do
    if near "$shot" "$x" "$y" "${COLOURS[$i]}" 12; then echo "$i"; return; fi
  done
  echo -1
}

# Darkest grey (0-255) of a rectangle of a shot.
darkest() {
  convert "$E2E_ART/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -format "%[fx:int(255*minima)]" info:
}
# The team screen has made way for the season screen: its loading or connection-error page (light where the
# cards were), or the loaded screen with its "BACK" at the bottom right, where the team screen has none.
# opened SHOT X Y, with X,Y a point that the screen left behind covered.
opened() {
  light "$1" "$2" "$3" || [ "$(darkest "$1" 918 696 60 24)" -lt 100 ]
}

# Touches far enough apart in time that no two make a double tap.
GAP=0.8
ICON_Y=682
ICON_CARDS=433
ICON_GRID=507
ICON_MAP=581

e2e_start 1
e2e_wait_drawn 512 610 2

# 1. The first screen: the carousel with the middle team of the list centred, "VIEW TEAM" below it.
e2e_shot teams-first
MIDDLE=$((N / 2))
near teams-first 410 190 "${COLOURS[$MIDDLE]}" 12 ||
  e2e_fail "the centred card should show ${CODES[$MIDDLE]}'s colour #${COLOURS[$MIDDLE]}: $(describe teams-first 410 190)"
[ "$(e2e_colours teams-first 470 560 90 20)" -gt 2 ] || e2e_fail "no \"VIEW TEAM\" under the card"
light teams-first 512 610 || e2e_fail "the space under the button is not the background: $(describe teams-first 512 610)"

# 2. Dragging left brings later teams to the centre.
e2e_drag 820 325 460 325 1.2
e2e_shot teams-dragged
CENTRED=$(which_team teams-dragged 410 190 $((MIDDLE + 1)))
[ "$CENTRED" -ge 0 ] || e2e_fail "after the drag the centred card shows no later team: $(describe teams-dragged 410 190)"
echo "dragged from ${CODES[$MIDDLE]} to ${CODES[$CENTRED]}"

# 3. Tapping the centred card opens its team: the season screen replaces the cards.
e2e_click 512 325 1.0
e2e_shot teams-opened
opened teams-opened 410 190 || e2e_fail "the cards are still shown after opening a team: $(describe teams-opened 410 190)"
e2e_alive

# The program again from its start for each further road, on the team screen.
restart() {
  e2e_key Escape
  e2e_wait_exit
  [ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
  e2e_launch "app-$1"
  sleep 1
  e2e_wait_drawn 512 610 2
}

# 4. "VIEW TEAM" opens the centred team.
restart view-team
e2e_click 512 575 1.0
e2e_shot teams-view-team-opened
opened teams-view-team-opened 410 190 || e2e_fail "\"VIEW TEAM\" did not open the centred team: $(describe teams-view-team-opened 410 190)"

restart grid-and-map
# 5. The grid: every team as a small lying card; the first one at the top left in its colour.
e2e_click $ICON_GRID $ICON_Y 1.0
e2e_shot teams-grid
near teams-grid 58 85 "${COLOURS[0]}" 16 || e2e_fail "the first grid card should show #${COLOURS[0]}: $(describe teams-grid 58 85)"

# 6. The map: a circle for each team at its place; St. Louis (map 1160, 655) is drawn at 0.52 of it.
e2e_click $ICON_MAP $ICON_Y 1.2
e2e_shot teams-map
SLA=-1
for ((i = 0; i < N; i++)); do [ "${CODES[$i]}" = SLA ] && SLA=$i; done
if [ "$SLA" -ge 0 ]; then
  near teams-map $((603 - 15)) 340 "${COLOURS[$SLA]}" 16 ||
    e2e_fail "no St. Louis circle at (603, 340): $(describe teams-map 588 340)"
fi

# 7. A double tap on an empty spot zooms the map to full size around it.
e2e_double_click 300 600 1.0
e2e_shot teams-map-zoomed
TEX=-1
for ((i = 0; i < N; i++)); do [ "${CODES[$i]}" = TEX ] && TEX=$i; done
[ "$TEX" -ge 0 ] || e2e_fail "the shipped list has no TEX to look for"
# Texas (map 975, 915) now sits at full size at (975 - 65, 915 - 770).
near teams-map-zoomed 882 145 "${COLOURS[$TEX]}" 16 ||
  e2e_fail "the zoomed map should show the Texas circle at full size: $(describe teams-map-zoomed 882 145)"

# 8. The touch right after a double tap ends like a drag and selects nothing; the next tap on the circle
# enlarges it and brings it to the centre.
sleep $GAP
e2e_click 300 600 $GAP
e2e_click 910 145 1.2
e2e_shot teams-map-selected
near teams-map-selected 402 324 "${COLOURS[$TEX]}" 16 ||
  e2e_fail "the enlarged Texas circle should fill the centre: $(describe teams-map-selected 402 324)"

# 9. A tap on the enlarged circle opens Texas.
e2e_click 600 384 1.0
e2e_shot teams-map-opened
opened teams-map-opened 402 324 || e2e_fail "the map is still shown after opening Texas: $(describe teams-map-opened 402 324)"

e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "PASS"
