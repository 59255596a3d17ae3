/*
 * Lays out four columns of player buttons beside the shared circle, which moves to a quarter of
 * the width at 0.85 scale. createPlayerButtons spaces every column with one row step taken from
 * the longest list, so rows line up across columns. A touch selects the first button under it and
 * narrows the circle to that player. Moving deselects all and selects again; lifting the finger
 * clears the selection and shows all events.
 */
#include "singleGameViewPlayers.h"

#include <algorithm>

#include "Tweenzor.h"
#include "fontManager.h"
#include "gameCircleVis.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "singleGameData.h"

void singleGameViewPlayers::setup() {
  fonts = fontManager::getInstance();
  data = singleGameData::getInstance();
  circle = gameCircleVis::getInstance();
  rowGap = 11;
}

void singleGameViewPlayers::activate() {
  Tweenzor::add(&circle->x, circle->x, static_cast<float>(ofGetWidth() / 4), 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->y, circle->y, static_cast<float>(ofGetHeight() / 2), 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->scale, circle->scale, 0.85f, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->rotation, circle->rotation, 0.0f, 0, 10, EASE_OUT_EXPO);
  circle->setcurView(gameCircleVis::modeAll, "", "");
  circle->activate();
  homeBattingX = 525;
  awayBattingX = 750;
  top = 200;
  createPlayerButtons();
}

void singleGameViewPlayers::deactivate() { clearPlayerButtons(); }

// Example: 30 rows give (640 - 14 - 250) / 29 = 12 pixels; 20 rows give 376 / 19 = 19; 10 rows
// would give 41, capped at the normal 25.
int singleGameViewPlayers::rowStep(int rows) {
  const int normal = 14 + 11;
  if (rows <= 1) return normal;
  // Down to 12 pixels a row the labels stay apart; a September box score of 30 batters needs 12.
  return std::max(12, std::min(normal, (lastRowBottom - 14 - firstRowY) / (rows - 1)));
}

void singleGameViewPlayers::createPlayerButtons() {
  clearPlayerButtons();
  homePitchingX = homeBattingX + 100;
  awayPitchingX = awayBattingX + 100;
  const std::vector<playerData> lists[4] = {data->getPlayers(1, 0), data->getPlayers(1, 1), data->getPlayers(0, 0),
                                            data->getPlayers(0, 1)};
  const int xs[4] = {homeBattingX, homePitchingX, awayBattingX, awayPitchingX};
  size_t longest = 0;
  for (const auto& l : lists) longest = std::max(longest, l.size());
  const int step = rowStep(static_cast<int>(longest));
  for (int c = 0; c < 4; ++c) {
    // Each column starts at top + 50, which is 250 with the top set in activate and matches the
    // firstRowY that rowStep assumes.
    int y = top + 50;
    for (const playerData& p : lists[c]) {
      playerButton b;
      b.setup(xs[c], y, p);
      buttons.push_back(b);
      y += step;
    }
  }
}

void singleGameViewPlayers::clearPlayerButtons() { buttons.clear(); }

void singleGameViewPlayers::disablePlayerButtons() {
  for (playerButton& b : buttons) b.selected = false;
}

void singleGameViewPlayers::draw() {
  ofSetHexColor(data->homeDisplayColor);
  fonts->futuraBold21.drawString(data->home.name, homeBattingX, top);
  ofSetColor(0, 0, 0);
  fonts->futuraBold16.drawString("BATTING", homeBattingX, top + 25);
  fonts->futuraBold16.drawString("PITCHING", homePitchingX, top + 25);
  ofSetHexColor(data->awayDisplayColor);
  fonts->futuraBold21.drawString(data->away.name, awayBattingX, top);
  ofSetColor(0, 0, 0);
  fonts->futuraBold16.drawString("BATTING", awayBattingX, top + 25);
  fonts->futuraBold16.drawString("PITCHING", awayPitchingX, top + 25);
  for (playerButton& b : buttons) b.draw();
  circle->draw();
}

void singleGameViewPlayers::selectAt(ofTouchEventArgs& touch) {
  const int tx = static_cast<int>(touch.x), ty = static_cast<int>(touch.y);
  for (playerButton& b : buttons) {
    if (!b.checkSelected(tx, ty)) continue;
    // Pitchers filter the circle by pitcher and everyone else by batter; the name passed leaves
    // out the blank when there is no first name.
    circle->setcurView(b.player.isPitcher ? gameCircleVis::modePitcher : gameCircleVis::modeBatter, b.player.id,
                       b.player.firstname.empty() ? b.player.lastname : b.player.firstname + " " + b.player.lastname);
    return;
  }
}

void singleGameViewPlayers::touchDown(ofTouchEventArgs& touch) { selectAt(touch); }

void singleGameViewPlayers::touchMoved(ofTouchEventArgs& touch) {
  // A moved finger may have left its button: every highlight is cleared first, then whatever lies
  // under the finger now is selected.
  disablePlayerButtons();
  selectAt(touch);
}

void singleGameViewPlayers::touchUp(ofTouchEventArgs& touch) {
  disablePlayerButtons();
  circle->setcurView(gameCircleVis::modeAll, "", "");
}
