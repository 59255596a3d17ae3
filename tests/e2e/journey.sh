#!/usr/bin/env bash
# The whole journey in one run of the real program against the real data API, by taps only: Boston among the
# teams, its 2004 season, the last game of that World Series, its replay; every sub-view of every level through
# its view menu; BACK to each level and the main menu's jumps from the single game, each level keeping its
# selection; the ABOUT page; and RETRY after the data API was stopped and started again. Checked by pixels;
# the screenshots of every step stay in artifacts/e2e/ as journey-*.png.
E2E_ROOT=${1:?project root}
E2E_BIN=${2:-$E2E_ROOT/bin/zephlin}
source "$(dirname "$0")/lib.sh"

ABOUT="$E2E_ROOT/bin/data/images/mainMenu/aboutStatement.png"
[ -f "$ABOUT" ] || e2e_fail "the shipped images are missing (no $ABOUT)"
[ -f "$E2E_ROOT/bin/data/xml/standings/2004.xml" ] ||
  e2e_fail "no standings files: run bin/almanac standings from $E2E_ROOT"
STARTED=$(date +%s%N)
e2e_api_start

# What the screens will show, read from the same documents as the program.
e2e_team_list
BOS=$(e2e_index_of BOS "${CODES[@]}")
SLA=$(e2e_index_of SLA "${CODES[@]}")
MIDDLE=$((N / 2))
RED=${COLOURS[$BOS]}
NAVY=0C2340 # the Cardinals in the single game: both primaries are named red, so the visitors give way

mapfile -t YEARS < <(e2e_season_years BOS)
NS=${#YEARS[@]}
SEASON=$(e2e_index_of 2004 "${YEARS[@]}")
SCHEDULE=$(e2e_document BOS2004)
GAMES=$(grep -c '<game ' <<<"$SCHEDULE")
GAME=SLN200410270
grep -o '<game [^>]*' <<<"$SCHEDULE" | tail -1 | grep -q "$GAME" || e2e_fail "$GAME is not Boston's last game of 2004"
DOC=$(e2e_document "$GAME")
EVENTS=$(grep -o '<event ' <<<"$DOC" | wc -l)
[ "$EVENTS" -gt 60 ] || e2e_fail "$GAME holds only $EVENTS events"
echo "Boston: team $BOS of $N, 2004 season $SEASON of $NS, $GAMES games; $GAME has $EVENTS events"

# Touches far enough apart in time that no two make a double tap (two releases within 500 ms): a tap waits only
# for what is left of that since the last one, as the screen is then watched until it shows the tap's effect.
GAP_MS=550
LAST_TAP=0
ICON_Y=682
ICON=(433 507 581) # the view menu's three icons, sub-views 0, 1 and 2
MENU_X=100
MENU_Y=720
BACK_X=945
BACK_Y=705
tap() {
  local left=$((LAST_TAP + GAP_MS - $(date +%s%N) / 1000000))
  [ "$left" -gt 0 ] && sleep "$(printf '0.%03d' "$left")"
  e2e_click "$1" "$2" 0
  LAST_TAP=$(($(date +%s%N) / 1000000))
}
# The main menu's buttons from the top, each 5 px below the previous one.
MENU_TEAMS=304
MENU_SEASONS=350
MENU_GAMES=396
MENU_ABOUT=442
MENU_BACK=488
ABOUT_BACK=695

shot() { e2e_shot "journey-$1"; }
# wait_for STEP SCREEN WHAT PREDICATE ARGS...: the screen of this step, first as the program names it (colours
# alone cannot tell the game screen from the single game's first frames), then shot until it shows what the
# predicate checks.
wait_for() {
  local step=$1 screen=$2 what=$3
  shift 3
  local t0
  t0=$(date +%s%N)
  e2e_wait_screen "$screen"
  e2e_wait_until "journey-$step" $((90 * E2E_SCALE)) "$what" "$@"
  echo "  $step: $(($(date +%s%N) / 1000000 - t0 / 1000000)) ms"
}

# Each screen as it shows itself to the user.
team_centred() { e2e_near "$1" 410 190 "$2" 12; }
# The charts and lists stand on a white panel from x 30; the cards on the paper.
panel() { e2e_near "$1" 60 500 FFFFFF 8; }
back_button() { [ "$(e2e_darkest "$1" 918 696 60 24)" -lt 100 ]; }
# The season screen's timeline has its last year under the band's right end; the game screen's has nothing there.
last_year_label() { [ "$(e2e_darkest "$1" 936 612 44 18)" -lt 100 ]; }
badge() { e2e_near "$1" 55 90 "$RED" 20; }
season_screen() { back_button "$1" && last_year_label "$1" && badge "$1"; }
# The season SEASON stands out on the timeline in the team colour (the others are black).
season_selected() { season_screen "$1" && e2e_near "$1" "$(e2e_timeline_bar_x "$2" "$NS")" 595 "$RED" 30; }
game_screen() { back_button "$1" && ! last_year_label "$1" && badge "$1"; }
game_selected() { game_screen "$1" && e2e_near "$1" "$(e2e_timeline_bar_x "$2" "$GAMES")" 565 "$RED" 40; }
game_card() { game_selected "$1" "$2" && e2e_near "$1" 340 230 "$RED" 24 && ! panel "$1"; }
circle_drawn() {
  local bx by
  read -r bx by <<<"$(e2e_ring_point 0 "$EVENTS" 137 "$2" "$3" "$4")"
  e2e_near "$1" 60 90 "$RED" 20 && e2e_near "$1" "$bx" "$by" "$RED" 30
}
# The single game's overview: the circle in the centre and the final score, 3 in red left of it, 0 in navy right.
overview() {
  circle_drawn "$1" 512 359 1 && e2e_more "$(e2e_share "$1" 452 300 40 50 "$RED")" 5 &&
    e2e_more "$(e2e_share "$1" 532 300 40 50 "$NAVY")" 5
}
# The menu's button at Y is offered (black label) or not (grey label).
menu_offers() { [ "$(e2e_darkest "$1" 420 $(($2 - 14)) 184 28)" -lt 60 ]; }
menu_shown() { menu_offers "$1" $MENU_ABOUT && menu_offers "$1" $MENU_BACK; }
menu_exactly() {
  local shot=$1 y
  menu_shown "$shot" || return 1
  for y in $MENU_TEAMS $MENU_SEASONS $MENU_GAMES; do
    if [[ " ${*:2} " == *" $y "* ]]; then menu_offers "$shot" "$y" || return 1; else ! menu_offers "$shot" "$y" || return 1; fi
  done
}
# The about picture, at its own size centred on the screen at y 100: two points of its navy head.
ABOUT_HEAD=$(convert "$ABOUT" -format '%[hex:p{300,40}]' info:)
ABOUT_CORNER=$(convert "$ABOUT" -format '%[hex:p{680,15}]' info:)
about_shown() { e2e_near "$1" 452 140 "${ABOUT_HEAD:0:6}" 12 && e2e_near "$1" 832 115 "${ABOUT_CORNER:0:6}" 12; }
# The connection-error page: RETRY under the message on the bare paper, no BACK.
retry_shown() {
  [ "$(e2e_darkest "$1" 470 462 84 34)" -lt 100 ] && [ "$(e2e_darkest "$1" 300 386 424 40)" -lt 100 ] &&
    e2e_light "$1" 410 190 && ! back_button "$1"
}
step() { echo "$(($(date +%s%N) / 1000000 - STARTED / 1000000)) ms: $*"; }

e2e_start 0.2
e2e_wait_drawn 512 610 0.5

# 1. Teams: the carousel with the middle team centred, the grid with the first team at the top left, the map with
# St. Louis's circle at its place, the carousel again.
step "teams"
wait_for teams-cards "teams 0" "the carousel with ${CODES[$MIDDLE]} centred" team_centred "${COLOURS[$MIDDLE]}"
[ "$(e2e_colours journey-teams-cards 470 560 90 20)" -gt 2 ] || e2e_fail "no \"VIEW TEAM\" under the card"
tap "${ICON[1]}" $ICON_Y
wait_for teams-grid "teams 1" "the grid with ${CODES[0]} first" e2e_near 58 85 "${COLOURS[0]}" 16
tap "${ICON[2]}" $ICON_Y
map() { e2e_near "$1" $((603 - 15)) 340 "${COLOURS[$SLA]}" 16 && e2e_near "$1" 60 500 CFDCE3 16; }
wait_for teams-map "teams 2" "the map with its sea and St. Louis's circle" map
tap "${ICON[0]}" $ICON_Y
wait_for teams-cards-again "teams 0" "the carousel again" team_centred "${COLOURS[$MIDDLE]}"

# 2. Boston to the centre.
e2e_centre_team "$BOS" 0.55
wait_for teams-boston "teams 0" "Boston centred" team_centred "$RED"

# 3. VIEW TEAM: Boston's seasons on the cards, then 2004 on the timeline, the radar, the lists, the cards again.
step "seasons"
tap 512 575
wait_for seasons "seasons 0" "Boston's season screen" season_screen
tap "$(e2e_timeline_touch_x "$SEASON" "$NS")" 565
wait_for seasons-2004 "seasons 0" "2004 selected on the timeline" season_selected "$SEASON"
e2e_near journey-seasons-2004 512 200 "$RED" 30 || e2e_fail "no season card in Boston's colour: $(e2e_describe journey-seasons-2004 512 200)"
tap "${ICON[1]}" $ICON_Y
radar() { panel "$1" && e2e_near "$1" 475 280 "$RED" 30 && ! lists "$1"; }
lists() { panel "$1" && [ "$(e2e_darkest "$1" 292 272 60 12)" -gt 200 ] && e2e_near "$1" 600 470 "$RED" 30; }
wait_for seasons-radar "seasons 1" "the radar's hitting sector" radar
season_selected journey-seasons-radar "$SEASON" || e2e_fail "the radar lost the season"
tap "${ICON[2]}" $ICON_Y
wait_for seasons-lists "seasons 2" "the lists' batting-average bar on Boston's colour" lists
tap "${ICON[0]}" $ICON_Y
season_cards() { season_selected "$1" "$2" && e2e_near "$1" 512 200 "$RED" 30 && ! panel "$1"; }
wait_for seasons-cards "seasons 0" "the season cards again" season_cards "$SEASON"

# 4. VIEW SEASON: the games on the cards, the middle game selected; the last game of the World Series on the
# timeline; the standings bubbles settling in their box; the standings list; the cards again.
step "games"
tap 880 105
wait_for games "games 0" "the game screen with the middle game selected" game_card $((GAMES / 2))
tap "$(e2e_timeline_touch_x $((GAMES - 1)) "$GAMES")" 550
wait_for games-last "games 0" "the last game selected and its card" game_card $((GAMES - 1))
tap "${ICON[1]}" $ICON_Y
heap() { panel "$1" && [ "$(e2e_white_share "$1" 525 330 450 90)" -gt 20 ]; }
wait_for games-bubbles "games 1" "a heap of bubbles at the bottom of the East's box" heap
tap "${ICON[2]}" $ICON_Y
standings() {
  panel "$1" && [ "$(e2e_white_share "$1" 165 195 220 45)" -gt 10 ] && [ "$(e2e_white_share "$1" 690 285 150 20)" -gt 3 ] &&
    e2e_near "$1" 600 470 "$RED" 24
}
wait_for games-list "games 2" "the STANDINGS heading and the East's first line" standings
game_selected journey-games-list $((GAMES - 1)) || e2e_fail "the list lost the selected game"
tap "${ICON[0]}" $ICON_Y
wait_for games-cards "games 0" "the game cards again" game_card $((GAMES - 1))

# 5. VIEW GAME: the circle, the players, the replay playing an event every two seconds, the circle again.
step "single game"
tap 900 105
wait_for single "single 0" "the circle in the centre, its first bar red, a red 3 left and a navy 0 right of the centre" overview
tap "${ICON[1]}" $ICON_Y
players() {
  e2e_more "$(e2e_share "$1" 525 200 120 22 "$NAVY")" 5 && e2e_more "$(e2e_share "$1" 750 200 120 22 "$RED")" 5 &&
    e2e_more "$(e2e_share "$1" 750 255 80 14 000000)" 3 && circle_drawn "$1" 256 384 0.85
}
wait_for single-players "single 1" "both teams' headings and line-ups beside the small circle" players
tap "${ICON[2]}" $ICON_Y
# Event I on the replay's timeline is drawn as played (not black).
played() { ! e2e_near "$1" "$(e2e_replay_x "$2" "$EVENTS")" 500 000000 60; }
# The replay's timeline, where the players view has its headings.
replay_at() {
  played "$1" "$2" && ! played "$1" $(($2 + 1)) && e2e_more 1 "$(e2e_share "$1" 525 200 120 22 "$NAVY")"
}
wait_for single-replay "single 2" "the replay at its first event" replay_at 0
PLAYED_AT=$(date +%s%N)
tap 75 359
# Play steps to the second event at once, then one every two seconds: a busy machine's shot may come a few
# events later, so the bound is the time the shot had been taken by.
advanced() { played "$1" 1 && e2e_more 1 "$(e2e_share "$1" 525 200 120 22 "$NAVY")"; }
wait_for single-replay-playing "single 2" "the replay's second event" advanced
BEYOND=$((($(date +%s%N) - PLAYED_AT) / 2000000000 + 2))
! played journey-single-replay-playing "$BEYOND" ||
  e2e_fail "the replay ran faster than an event every two seconds (event $BEYOND played)"
tap 75 359
sleep 0.3
shot single-replay-paused
tap "${ICON[0]}" $ICON_Y
wait_for single-circle "single 0" "the circle back in the centre" overview

# 6. The main menu on the single game offers every level above it; ABOUT and its BACK; VIEW GAMES: the same game.
step "main menu"
tap $MENU_X $MENU_Y
wait_for menu-single "menu" "VIEW TEAMS, VIEW SEASONS and VIEW GAMES offered" menu_exactly $MENU_TEAMS $MENU_SEASONS $MENU_GAMES
tap 512 $MENU_ABOUT
wait_for about "about" "the about page" about_shown
tap 512 $ABOUT_BACK
wait_for menu-after-about "menu" "the menu again after the about page's BACK" menu_exactly $MENU_TEAMS $MENU_SEASONS $MENU_GAMES
tap 512 $MENU_GAMES
wait_for menu-games "games 0" "the game screen with the last game still selected" game_card $((GAMES - 1))

# 7. VIEW GAME again; the menu's VIEW SEASONS: 2004 still selected.
tap 900 105
wait_for single-again "single 0" "the single game again" overview
tap $MENU_X $MENU_Y
wait_for menu-single-again "menu" "the menu on the single game" menu_exactly $MENU_TEAMS $MENU_SEASONS $MENU_GAMES
tap 512 $MENU_SEASONS
wait_for menu-seasons "seasons 0" "the season screen with 2004 still selected" season_selected "$SEASON"

# From the season screen down to the single game of the season's last game; a fresh arrival at the games
# selects the middle game. The screens are kept as games-NAME, games-NAME-last and single-NAME.
down_to_the_last_game() {
  tap 880 105
  wait_for "games-$1" "games 0" "the game screen anew" game_card $((GAMES / 2))
  tap "$(e2e_timeline_touch_x $((GAMES - 1)) "$GAMES")" 550
  wait_for "games-$1-last" "games 0" "the last game selected" game_card $((GAMES - 1))
  tap 900 105
  wait_for "single-$1" "single 0" "the single game" overview
}

# 8. Down again; the menu's VIEW TEAMS: Boston centred.
down_to_the_last_game fresh
tap $MENU_X $MENU_Y
wait_for menu-single-third "menu" "the menu on the single game" menu_exactly $MENU_TEAMS $MENU_SEASONS $MENU_GAMES
tap 512 $MENU_TEAMS
wait_for menu-teams "teams 0" "the team carousel with Boston centred" team_centred "$RED"

# 9. Down once more, then BACK level by level, each keeping its selection; on the way the menu offers only the
# levels above (its BACK closes it).
step "back"
tap 512 575
wait_for seasons-fresh "seasons 0" "Boston's season screen anew" season_screen
tap "$(e2e_timeline_touch_x "$SEASON" "$NS")" 565
wait_for seasons-fresh-2004 "seasons 0" "2004 selected" season_selected "$SEASON"
down_to_the_last_game down
tap $BACK_X $BACK_Y
wait_for back-games "games 0" "BACK to the game screen with the last game selected" game_card $((GAMES - 1))
tap $MENU_X $MENU_Y
wait_for menu-on-games "menu" "VIEW TEAMS and VIEW SEASONS offered, not VIEW GAMES" menu_exactly $MENU_TEAMS $MENU_SEASONS
tap 512 $MENU_BACK
wait_for menu-closed-games "games 0" "the game screen again after the menu's BACK" game_card $((GAMES - 1))
tap $BACK_X $BACK_Y
wait_for back-seasons "seasons 0" "BACK to the season screen with 2004 selected" season_selected "$SEASON"
tap $MENU_X $MENU_Y
wait_for menu-on-seasons "menu" "only VIEW TEAMS offered" menu_exactly $MENU_TEAMS
tap 512 $MENU_BACK
wait_for menu-closed-seasons "seasons 0" "the season screen again after the menu's BACK" season_selected "$SEASON"
tap $BACK_X $BACK_Y
wait_for back-teams "teams 0" "BACK to the team carousel with Boston centred" team_centred "$RED"

# 10. The data API stopped: VIEW TEAM ends on the connection-error page; started again, RETRY loads the seasons.
step "retry"
e2e_api_stop
tap 512 575
wait_for error "seasons error" "the connection-error page with its RETRY" retry_shown
e2e_api_start
tap 512 480
wait_for retried "seasons 0" "Boston's season screen after RETRY" season_screen

step "escape"
e2e_key Escape
e2e_wait_exit
[ "$E2E_STATUS" = "0" ] || e2e_fail "Escape ended the program with status $E2E_STATUS"
step "PASS"
