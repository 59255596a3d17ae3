#!/usr/bin/env bash
# The season screen of the real program against the real data API, which this script starts and stops itself:
# open the New York Yankees from the team screen, scrub the timeline to 1927 and read that season's wins and
# losses off the card, the lists and the radar (by comparing the screen with a reference rendering of the
# expected texts), go to the season's games and back, BACK to the teams, and RETRY after the data API was
# stopped and started again. The screenshots stay in artifacts/e2e/.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

# The build's CMake cache, from the test's own build folder up, else the project's build folder.
find_cache() {
  local dir=$PWD
  while [ "$dir" != / ]; do
    [ -f "$dir/CMakeCache.txt" ] && { echo "$dir/CMakeCache.txt"; return; }
    dir=$(dirname "$dir")
  done
  [ -f "$E2E_ROOT/build/CMakeCache.txt" ] && echo "$E2E_ROOT/build/CMakeCache.txt"
}
CACHE=$(find_cache || true)
REFERENCE=${E2E_TEXT_REFERENCE:-}
[ -z "$REFERENCE" ] && [ -n "$CACHE" ] && REFERENCE="$(dirname "$CACHE")/tests/e2e/seasonTextReference"
[ -x "$REFERENCE" ] || e2e_fail "no reference renderer at $REFERENCE: build the target seasonTextReference"
echo "reference renderer $REFERENCE"

e2e_api_start

# The Yankees' seasons as the data API gives them: one "year W L" line per season, in order.
mapfile -t SEASONS < <(e2e_document NYA | tr '\n' ' ' | grep -o '<season year="[0-9]*"[^>]*>[^<]*<teamStats W="[0-9]*" L="[0-9]*"' |
  sed 's/<season year="\([0-9]*\)".*W="\([0-9]*\)" L="\([0-9]*\)"/\1 \2 \3/')
NS=${#SEASONS[@]}
[ "$NS" -gt 100 ] || e2e_fail "the data API gave $NS Yankees seasons"
I1927=$(e2e_index_of 1927 "${SEASONS[@]}")
read -r _ W1927 L1927 <<<"${SEASONS[$I1927]}"
read -r YMID _ _ <<<"${SEASONS[$((NS / 2))]}"
e2e_team_list
NYA=$(e2e_index_of NYA "${CODES[@]}")
NAVY=${COLOURS[$NYA]}
echo "1927: $W1927 wins, $L1927 losses (season $I1927 of $NS); middle season $YMID"

# The season screen is up once its "BACK" is drawn at the bottom right and the timeline's last year label below
# the band's right end (the game screen has a BACK too, but nothing there).
season_screen() { [ "$(e2e_darkest "$1" 918 696 60 24)" -lt 100 ] && [ "$(e2e_darkest "$1" 936 612 44 18)" -lt 100 ]; }
wait_season_screen() {
  local _
  for _ in $(seq 1 60); do
    e2e_shot "$1"
    season_screen "$1" && { sleep 0.5; e2e_shot "$1"; return 0; }
    e2e_alive
    sleep 0.5
  done
  e2e_fail "the season screen did not appear (see $1.png)"
}

# Reads a text off the screen: the number of pixels in the box where the shot differs from the reference
# rendering of TEXT. A right text gives a few (the panel's texture), a wrong one many more.
# differs SHOT NAME FACE X Y ALIGN TEXT BOXX BOXY BOXW BOXH
differs() {
  local shot=$1 name=$2 face=$3 x=$4 y=$5 align=$6 text=$7 bx=$8 by=$9 bw=${10} bh=${11}
  "$REFERENCE" "$E2E_ART/ref-$name.png" "0x$NAVY" "$face" "$x" "$y" "$align" "$text" >/dev/null 2>&1 ||
    e2e_fail "the reference renderer failed for \"$text\""
  convert "$E2E_ART/$shot.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$E2E_ART/.a.png"
  convert "$E2E_ART/ref-$name.png" -crop "${bw}x${bh}+${bx}+${by}" +repage "$E2E_ART/.b.png"
  local ae
  ae=$(compare -metric AE -fuzz 30% "$E2E_ART/.a.png" "$E2E_ART/.b.png" null: 2>&1 || true)
  rm -f "$E2E_ART/.a.png" "$E2E_ART/.b.png"
  echo "${ae%%.*}"
}
# expect_text SHOT WHAT FACE X Y ALIGN TEXT WRONG BOX...: TEXT matches the screen and WRONG does not.
expect_text() {
  local shot=$1 what=$2 face=$3 x=$4 y=$5 align=$6 text=$7 wrong=$8
  shift 8
  local right bad
  right=$(differs "$shot" "$what" "$face" "$x" "$y" "$align" "$text" "$@")
  bad=$(differs "$shot" "$what-wrong" "$face" "$x" "$y" "$align" "$wrong" "$@")
  echo "$what: \"$text\" differs in $right pixels, \"$wrong\" in $bad"
  [ "$right" -le $(($3 * $4 / 100)) ] && [ "$bad" -ge $((right + 30)) ] ||
    e2e_fail "$shot.png does not show \"$text\" as $what (differs in $right pixels; \"$wrong\" in $bad)"
}
# The card of the current season: its year and "WINS: w | LOSSES: l", centred on the screen.
expect_card() {
  expect_text "$1" "$1-card-year" b64 512 252 c "$2" "$(($2 + 1))" 392 246 240 72
  expect_text "$1" "$1-card-record" m18 512 326 c "WINS: $3 | LOSSES: $4" "WINS: $(($3 + 1)) | LOSSES: $4" 362 320 300 28
}
# The info panel beside the lists and the radar: wins and losses, one per line.
expect_panel() {
  expect_text "$1" "$1-wins" m18 75 299 l "WINS: $2" "WINS: $(($2 + 1))" 70 294 150 26
  expect_text "$1" "$1-losses" m18 75 327 l "LOSSES: $3" "LOSSES: $(($3 + 1))" 70 322 150 26
}

GAP=0.6
ICON_Y=682
ICON_RADAR=507
ICON_LIST=581

e2e_start 1
e2e_wait_drawn 512 610 2
e2e_wait_screen "teams 0"

# 1. The Yankees to the centre of the team carousel, then VIEW TEAM.
# The team carousel with the Yankees centred.
yankees_centred() {
  e2e_near "$1" 410 190 "$NAVY" 12 || e2e_fail "the Yankees are not centred: $(e2e_describe "$1" 410 190)"
}
e2e_centre_team "$NYA" "$GAP"
e2e_shot_until seasons-teams 90 yankees_centred
e2e_click_to "seasons 0" 512 575 0.5
wait_season_screen seasons-opened
read -ra card <<<"${SEASONS[$((NS / 2))]}"
e2e_shot_until seasons-opened 90 expect_card "$YMID" "${card[@]:1}"

# 2. The timeline scrubbed to 1927: the carousel follows at once.
e2e_click "$(e2e_timeline_touch_x "$I1927" "$NS")" 565 "$GAP"
e2e_shot_until seasons-1927-cards 90 expect_card 1927 "$W1927" "$L1927"

# 3. The lists and the radar show the same season in their panel, over the team colour.
list_of() {
  expect_panel "$1" "$W1927" "$L1927"
  [ "$(e2e_darkest "$1" 292 272 60 12)" -gt 200 ] || e2e_fail "no batting-average bar in the list"
}
radar_of() {
  expect_panel "$1" "$W1927" "$L1927"
  e2e_near "$1" 475 280 "$NAVY" 30 || e2e_fail "no hitting sector near the radar's centre: $(e2e_describe "$1" 475 280)"
}
e2e_click_to "seasons 2" $ICON_LIST $ICON_Y "$GAP"
e2e_shot_until seasons-1927-list 90 list_of
e2e_click_to "seasons 1" $ICON_RADAR $ICON_Y "$GAP"
e2e_shot_until seasons-1927-radar 90 radar_of

# 4. VIEW SEASON opens the season's games; the main menu's VIEW SEASONS comes back to the same season and card.
e2e_click_to "games 0" 890 105 1.0
e2e_shot seasons-games
season_screen seasons-games && e2e_fail "VIEW SEASON did not leave the season screen"
e2e_click_to menu 120 720 "$GAP"
e2e_click_to "seasons 0" 512 350 0.5
wait_season_screen seasons-back-from-games
e2e_shot_until seasons-back-from-games 90 expect_card 1927 "$W1927" "$L1927"

# 5. BACK: the team screen as it was left, the Yankees centred.
e2e_click_to "teams 0" 945 705 "$GAP"
e2e_shot_until seasons-back-to-teams 90 yankees_centred

# 6. The data API stopped: opening the Yankees again ends on the connection-error page; started again, RETRY loads.
e2e_api_stop
e2e_click_to "seasons error" 512 575 0.5
for _ in $(seq 1 40); do
  e2e_shot seasons-error
  [ "$(e2e_darkest seasons-error 470 462 84 34)" -lt 100 ] && break
  sleep 0.5
done
[ "$(e2e_darkest seasons-error 470 462 84 34)" -lt 100 ] || e2e_fail "no RETRY on the connection-error page (see seasons-error.png)"
season_screen seasons-error && e2e_fail "the season screen showed without its data"
e2e_api_start
e2e_click_to "seasons 0" 512 480 0.5
wait_season_screen seasons-retried
read -ra card <<<"${SEASONS[$((NS / 2))]}"
e2e_shot_until seasons-retried 90 expect_card "$YMID" "${card[@]:1}"

e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
echo "PASS"
