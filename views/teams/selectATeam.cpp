/*
 * Frames three team sub-views (cards, grid, map) and a view menu whose buttons carry ids 0 to 2.
 * The controller's sub-view id picks which view updates, draws and gets touches. activate reloads
 * the team list unless the user is stepping back. update keeps the loading screen up until the
 * list has loaded, then activates the card store once per load before serving the sub-views.
 */
#include "selectATeam.h"

#include "imageManager.h"
#include "loadingScreen.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "selectATeamViewGrid.h"
#include "selectATeamViewMap.h"
#include "teamCards.h"
#include "zephlinController.h"

void selectATeam::setup() {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  cardStore = teamCards::getInstance();
  loading = loadingScreen::getInstance();
  teamList = selectATeamData::getInstance();

  cardsView = new selectATeamViewCards();
  gridView = new selectATeamViewGrid();
  mapView = new selectATeamViewMap();
  subViews.push_back(cardsView);
  subViews.push_back(gridView);
  subViews.push_back(mapView);
  for (baseView* v : subViews) v->setup();

  menu.addButton(images->images[imageManager::MENU_CARD_HORIZONTAL], 0);
  menu.addButton(images->images[imageManager::MENU_CARD_SORTED], 1);
  menu.addButton(images->images[imageManager::MENU_MAP], 2);
}

void selectATeam::activate() {
  // Stepping back keeps the list and the cards as they were.
  if (!controller->isGoingBackwards()) {
    cardsCreated = false;
    loaded = false;
    teamList->loadData();
  }
  images->loadTeamViewImages();
}

baseView* selectATeam::currentSubView() {
  const int id = controller->getSubView();
  // An id outside the three views gives null, and every caller here checks for null before use.
  if (id < 0 || id >= static_cast<int>(subViews.size())) return nullptr;
  return subViews[id];
}

void selectATeam::deactivateViews() {
  for (baseView* v : subViews) v->deactivate();
}

void selectATeam::update() {
  loaded = teamList->getDataLoaded();
  if (!loaded) {
    loading->update(teamList->getLoadError());
    return;
  }
  if (!cardsCreated) {
    cardStore->activate();
    cardsCreated = true;
  }
  // All three are deactivated before the new one activates, so the change needs no record of which
  // view was shown before.
  if (controller->getSubViewChanged(true)) {
    deactivateViews();
    if (baseView* v = currentSubView()) v->activate();
  }
  if (baseView* v = currentSubView()) v->update();
}

void selectATeam::draw() {
  if (!loaded) {
    loading->draw();
    return;
  }
  if (baseView* v = currentSubView()) v->draw();
  menu.draw();
}

void selectATeam::touchDown(ofTouchEventArgs& touch) {
  // Touches are dropped while loading, except the double tap, which reaches the sub-view at any
  // time.
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchDown(touch);
  menu.touchDown(touch);
}

void selectATeam::touchMoved(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchMoved(touch);
  menu.touchMoved(touch);
}

void selectATeam::touchUp(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchUp(touch);
  menu.touchUp(touch);
}

void selectATeam::touchDoubleTap(ofTouchEventArgs& touch) {
  if (baseView* v = currentSubView()) v->touchDoubleTap(touch);
}
