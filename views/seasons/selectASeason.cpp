#include "selectASeason.h"

#include "fontManager.h"
#include "imageManager.h"
#include "loadingScreen.h"
#include "selectASeasonData.h"
#include "selectASeasonViewCards.h"
#include "selectASeasonViewList.h"
#include "selectASeasonViewRadarChart.h"
#include "zephlinController.h"

void selectASeason::setup() {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  fonts = fontManager::getInstance();
  loading = loadingScreen::getInstance();
  data = selectASeasonData::getInstance();
  title.setup();
  timeline.setup();

  viewButton.setup("VIEW SEASON", 825, 85, selectButton::alignLeft);
  backButton.setup("BACK", 915, 690, selectButton::alignLeft);

  cardsView = new selectASeasonViewCards();
  radarView = new selectASeasonViewRadarChart();
  listView = new selectASeasonViewList();
  subViews.push_back(cardsView);
  subViews.push_back(radarView);
  subViews.push_back(listView);
  for (baseView* v : subViews) v->setup();

  menu.addButton(images->images[imageManager::MENU_CARD_HORIZONTAL], 0);
  menu.addButton(images->images[imageManager::MENU_RADAR_VIEW], 1);
  menu.addButton(images->images[imageManager::MENU_LIST_VIEW], 2);
  loaded = false;
}

void selectASeason::requested() {
  if (controller->willGoBackwards()) return;
  data->loadData();
  loadStarted = true;
}

void selectASeason::activate() {
  // Stepping back from the games keeps the seasons, the current season and the carousel.
  if (!controller->isGoingBackwards()) {
    loaded = false;
    if (!loadStarted) data->loadData();
    cardsView->unInit();
  }
  loadStarted = false;
  images->loadSeasonViewImages();
}

void selectASeason::deactivate() { deactivateViews(); }

void selectASeason::deactivateViews() {
  for (baseView* v : subViews) v->deactivate();
}

baseView* selectASeason::currentSubView() {
  const int id = controller->getSubView();
  if (id < 0 || id >= static_cast<int>(subViews.size())) return nullptr;
  return subViews[id];
}

void selectASeason::update() {
  if (backButton.getSelected(true)) {
    controller->previousView();
    return;
  }
  loaded = data->getDataLoaded();
  if (!loaded) {
    loading->update(data->getLoadError());
    return;
  }
  if (viewButton.getSelected(true)) {
    // Without seasons there is no year to open.
    if (data->getNumSeasons() > 0) {
      controller->setViewGames(controller->getTeamID(), data->currentSeason().year);
      return;
    }
  }
  if (controller->getSubViewChanged(true)) {
    deactivateViews();
    if (baseView* v = currentSubView()) v->activate();
  }
  if (baseView* v = currentSubView()) v->update();
}

void selectASeason::draw() {
  if (!loaded) {
    loading->draw();
    return;
  }
  title.setTeam(data->team);
  title.draw();
  if (data->getNumSeasons() > 0) viewButton.draw();
  backButton.draw();
  timeline.draw();
  if (baseView* v = currentSubView()) v->draw();
  menu.draw();
}

void selectASeason::touchDown(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchDown(touch);
  menu.touchDown(touch);
  timeline.touchDown(touch);
  viewButton.touchDown(touch);
  backButton.touchDown(touch);
}

void selectASeason::touchMoved(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchMoved(touch);
  menu.touchMoved(touch);
  timeline.touchMoved(touch);
  viewButton.touchMoved(touch);
  backButton.touchMoved(touch);
}

void selectASeason::touchUp(ofTouchEventArgs& touch) {
  if (!loaded) return;
  if (baseView* v = currentSubView()) v->touchUp(touch);
  menu.touchUp(touch);
  timeline.touchUp(touch);
  viewButton.touchUp(touch);
  backButton.touchUp(touch);
}
