/*
 * Runs the single-game screen on subViewScreen. setup builds the three sub-views and ties each to
 * its menu image; activate starts the download before loading textures. update builds the circle's
 * events and updates the sub-views only once the data is in. Touches go to the circle, BACK and
 * the menu, in that order.
 */
#include "singleGame.h"

#include "fontManager.h"
#include "gameCircleVis.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "singleGameData.h"
#include "singleGameViewNormal.h"
#include "singleGameViewPlayers.h"
#include "singleGameViewReplay.h"
#include "zephlinController.h"

void singleGame::setup() {
  setupScreen();
  fonts = fontManager::getInstance();
  data = singleGameData::getInstance();
  circle = gameCircleVis::getInstance();

  normal = new singleGameViewNormal();
  players = new singleGameViewPlayers();
  replay = new singleGameViewReplay();
  addSubView(normal, images->images[imageManager::MENU_OVERALL_VIEW]);
  addSubView(players, images->images[imageManager::MENU_PLAYER_VIEW]);
  addSubView(replay, images->images[imageManager::MENU_LIST_VIEW]);
  circle->setup();
}

void singleGame::startLoad() { data->loadData(); }

void singleGame::requested() { startLoadEarly(); }

void singleGame::activate() {
  // There is no deeper view to come back from: every arrival loads the game again.
  loaded = false;
  // The download first: the textures go up while it runs.
  startLoadOnArrival();
  images->loadSingleGameViewImages();
}

void singleGame::deactivate() {
  deactivateViews();
  circle->deactivate();
}

void singleGame::update() {
  // Nothing below runs until updateLoad returns true, so createEvents only sees loaded data; after
  // that it is called on every frame.
  if (!updateLoad(data->getDataLoaded(), data->getLoadError())) return;
  circle->createEvents();
  updateSubViews();
}

void singleGame::draw() {
  if (drawLoading()) return;
  // The badge shows the home team when its id is the controller's team, otherwise the away team,
  // even when neither side matches.
  title.setTeam(data->home.teamID == controller->getTeamID() ? data->home : data->away);
  title.draw();
  backButton.draw();
  drawGameInfo();
  if (baseView* v = shownSubView()) v->draw();
  menu.draw();
}

void singleGame::drawGameInfo() {
  ofSetColor(0, 0, 0);
  ofxFreeType2& bold = fonts->futuraBold21;
  ofxFreeType2& medium = fonts->futuraMedium21;
  const int yearWidth = bold.getStringWidth(data->date.year);
  // Right-aligned: the year ends at x 975, and the month and day end 5 pixels left of where the
  // year starts.
  bold.drawString(data->date.year, 975 - yearWidth, 75);
  const std::string day = data->date.monthtext + " " + data->date.daytext;
  medium.drawString(day, 970 - yearWidth - medium.getStringWidth(day), 75);
  const teamData& opponent = data->home.teamID == controller->getTeamID() ? data->away : data->home;
  const std::string vs = "VS " + opponent.location + " " + opponent.name;
  medium.drawString(vs, 975 - medium.getStringWidth(vs), 80 + medium.getLineHeight());
}

void singleGame::touchWidgets(touchKind kind, ofTouchEventArgs& touch) {
  pass(*circle, kind, touch);
  pass(backButton, kind, touch);
  pass(menu, kind, touch);
}
