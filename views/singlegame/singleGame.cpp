#include "singleGame.h"

#include "fontManager.h"
#include "gameCircleVis.h"
#include "imageManager.h"
#include "loadingScreen.h"
#include "ofGraphics.h"
#include "singleGameData.h"
#include "singleGameViewNormal.h"
#include "singleGameViewPlayers.h"
#include "singleGameViewReplay.h"
#include "zephlinController.h"

void singleGame::setup() {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  fonts = fontManager::getInstance();
  data = singleGameData::getInstance();
  circle = gameCircleVis::getInstance();
  loading = loadingScreen::getInstance();
  title.setup();
  backButton.setup("BACK", 915, 690, selectButton::alignLeft);

  normal = new singleGameViewNormal();
  players = new singleGameViewPlayers();
  replay = new singleGameViewReplay();
  views.push_back(normal);
  views.push_back(players);
  views.push_back(replay);
  for (baseView* v : views) v->setup();

  menu.addButton(images->images[imageManager::MENU_OVERALL_VIEW], 0);
  menu.addButton(images->images[imageManager::MENU_PLAYER_VIEW], 1);
  menu.addButton(images->images[imageManager::MENU_LIST_VIEW], 2);
  circle->setup();
  loaded = false;
}

void singleGame::requested() {
  data->loadData();
  loadStarted = true;
}

void singleGame::activate() {
  // There is no deeper view to come back from: every arrival loads the game again.
  loaded = false;
  // The download first: the textures go up while it runs.
  if (!loadStarted) data->loadData();
  loadStarted = false;
  images->loadSingleGameViewImages();
}

void singleGame::deactivate() {
  deactivateViews();
  circle->deactivate();
}

void singleGame::deactivateViews() {
  for (baseView* v : views) v->deactivate();
}

baseView* singleGame::currentSubView() {
  const int id = controller->getSubView();
  if (id < 0 || id >= static_cast<int>(views.size())) return nullptr;
  return views[id];
}

void singleGame::update() {
  if (backButton.getSelected(true)) {
    controller->previousView();
    return;
  }
  loaded = data->getDataLoaded();
  if (!loaded) {
    loading->update(data->getLoadError());
    return;
  }
  circle->createEvents();
  if (controller->getSubViewChanged(true)) {
    deactivateViews();
    if (baseView* v = currentSubView()) v->activate();
  }
  if (baseView* v = currentSubView()) v->update();
}

void singleGame::draw() {
  if (!loaded) {
    loading->draw();
    return;
  }
  title.setTeam(data->home.teamID == controller->getTeamID() ? data->home : data->away);
  title.draw();
  backButton.draw();
  drawGameInfo();
  if (baseView* v = currentSubView()) v->draw();
  menu.draw();
}

void singleGame::drawGameInfo() {
  ofSetColor(0, 0, 0);
  ofxFreeType2& bold = fonts->futuraBold21;
  ofxFreeType2& medium = fonts->futuraMedium21;
  const int yearWidth = bold.getStringWidth(data->date.year);
  bold.drawString(data->date.year, 975 - yearWidth, 75);
  const std::string day = data->date.monthtext + " " + data->date.daytext;
  medium.drawString(day, 970 - yearWidth - medium.getStringWidth(day), 75);
  const teamData& opponent = data->home.teamID == controller->getTeamID() ? data->away : data->home;
  const std::string vs = "VS " + opponent.location + " " + opponent.name;
  medium.drawString(vs, 975 - medium.getStringWidth(vs), 80 + medium.getLineHeight());
}

void singleGame::touchDown(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchDown(touch);
  circle->touchDown(touch);
  backButton.touchDown(touch);
  menu.touchDown(touch);
}

void singleGame::touchMoved(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchMoved(touch);
  circle->touchMoved(touch);
  backButton.touchMoved(touch);
  menu.touchMoved(touch);
}

void singleGame::touchUp(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchUp(touch);
  circle->touchUp(touch);
  backButton.touchUp(touch);
  menu.touchUp(touch);
}
