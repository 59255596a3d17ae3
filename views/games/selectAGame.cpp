#include "selectAGame.h"

#include "imageManager.h"
#include "loadingScreen.h"
#include "selectAGameData.h"
#include "selectAGameViewBubbles.h"
#include "selectAGameViewCards.h"
#include "selectAGameViewList.h"
#include "zephlinController.h"

void selectAGame::setup() {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  data = selectAGameData::getInstance();
  loading = loadingScreen::getInstance();

  title.setup();
  timeline.setup();
  viewGameButton.setup("VIEW GAME", 855, 85, selectButton::alignLeft);
  backButton.setup("BACK", 915, 690, selectButton::alignLeft);

  cardsView = new selectAGameViewCards();
  bubblesView = new selectAGameViewBubbles();
  listView = new selectAGameViewList();
  subViews.push_back(cardsView);
  subViews.push_back(bubblesView);
  subViews.push_back(listView);
  for (baseView* v : subViews) v->setup();

  menu.addButton(images->images[imageManager::MENU_CARD_HORIZONTAL], 0);
  menu.addButton(images->images[imageManager::MENU_BUBBLE_CHART], 1);
  menu.addButton(images->images[imageManager::MENU_LIST_VIEW], 2);
  loaded = false;
}

void selectAGame::requested() {
  if (controller->willGoBackwards()) return;
  // The title takes the team before the pass starts writing it.
  title.setTeam(data->team);
  data->loadData();
  loadStarted = true;
}

void selectAGame::activate() {
  // Stepping back from a game keeps the schedule, the cards and the selected game.
  if (!controller->isGoingBackwards()) {
    loaded = false;
    if (!loadStarted) {
      title.setTeam(data->team);
      data->loadData();
    }
    cardsView->unInit();
  }
  loadStarted = false;
  images->loadGamesViewImages();
}

baseView* selectAGame::currentSubView() {
  const int id = controller->getSubView();
  if (id < 0 || id >= static_cast<int>(subViews.size())) return nullptr;
  return subViews[id];
}

void selectAGame::deactivateViews() {
  for (baseView* v : subViews) v->deactivate();
}

void selectAGame::openCurrentGame() {
  const int i = data->getCurGame();
  if (i < 0 || i >= data->getNumGames()) return;
  controller->setViewSingleGame(controller->getTeamID(), controller->getYear(), data->games[i].id);
}

void selectAGame::update() {
  if (backButton.getSelected(true)) {
    controller->previousView();
    return;
  }
  loaded = data->getDataLoaded();
  if (!loaded) {
    loading->update(data->getLoadError());
    return;
  }
  if (viewGameButton.getSelected(true)) {
    openCurrentGame();
    return;
  }
  if (controller->getSubViewChanged(true)) {
    deactivateViews();
    if (baseView* v = currentSubView()) v->activate();
  }
  if (baseView* v = currentSubView()) v->update();
}

void selectAGame::draw() {
  if (!loaded) {
    loading->draw();
    return;
  }
  title.draw();
  // A season without games has nothing to open.
  if (data->getNumGames() > 0) viewGameButton.draw();
  backButton.draw();
  if (baseView* v = currentSubView()) v->draw();
  timeline.draw();
  menu.draw();
}

void selectAGame::touchDown(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchDown(touch);
  menu.touchDown(touch);
  timeline.touchDown(touch);
  viewGameButton.touchDown(touch);
  backButton.touchDown(touch);
}

void selectAGame::touchMoved(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchMoved(touch);
  menu.touchMoved(touch);
  timeline.touchMoved(touch);
  viewGameButton.touchMoved(touch);
  backButton.touchMoved(touch);
}

void selectAGame::touchUp(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchUp(touch);
  menu.touchUp(touch);
  timeline.touchUp(touch);
  viewGameButton.touchUp(touch);
  backButton.touchUp(touch);
}
