/*
 * Runs the season screen. setup builds the button, the timeline and the three sub-views. requested
 * and activate start loading the club's seasons. update waits on that load before it handles the
 * view button and sub-views. draw shows either the loading screen or the full screen.
 */
#include "selectASeason.h"

#include "imageManager.h"
#include "selectASeasonData.h"
#include "selectASeasonViewCards.h"
#include "selectASeasonViewList.h"
#include "selectASeasonViewRadarChart.h"
#include "zephlinController.h"

void selectASeason::setup() {
  setupScreen();
  data = selectASeasonData::getInstance();
  timeline.setup();
  viewButton.setup("VIEW SEASON", 825, 85, selectButton::alignLeft);

  cardsView = new selectASeasonViewCards();
  radarView = new selectASeasonViewRadarChart();
  listView = new selectASeasonViewList();
  addSubView(cardsView, images->images[imageManager::MENU_CARD_HORIZONTAL]);
  addSubView(radarView, images->images[imageManager::MENU_RADAR_VIEW]);
  addSubView(listView, images->images[imageManager::MENU_LIST_VIEW]);
}

void selectASeason::startLoad() { data->loadData(); }

void selectASeason::requested() {
  // A backward step skips the early load, because the seasons already loaded are kept.
  if (!controller->willGoBackwards()) startLoadEarly();
}

void selectASeason::activate() {
  // Stepping back from the games keeps the seasons, the current season and the carousel.
  const bool arriving = !controller->isGoingBackwards();
  startLoadOnArrival(arriving);
  if (arriving) {
    // A fresh arrival marks the load as pending and makes the cards rebuild from the new seasons
    // on their next activation.
    loaded = false;
    cardsView->unInit();
  }
  images->loadSeasonViewImages();
}

void selectASeason::update() {
  // Nothing below runs until updateLoad returns true for the loader's loaded and error flags.
  if (!updateLoad(data->getDataLoaded(), data->getLoadError())) return;
  if (viewButton.getSelected(true)) {
    // Without seasons there is no year to open.
    if (data->getNumSeasons() > 0) {
      controller->setViewGames(controller->getTeamID(), data->currentSeason().year);
      // Returning here skips the sub-views in the frame that opens the games.
      return;
    }
  }
  updateSubViews();
}

void selectASeason::draw() {
  if (drawLoading()) return;
  title.setTeam(data->team);
  title.draw();
  if (data->getNumSeasons() > 0) viewButton.draw();
  backButton.draw();
  timeline.draw();
  // Only the sub-view picked by the menu is drawn, between the timeline and the menu, which comes
  // last and lies on top.
  if (baseView* v = shownSubView()) v->draw();
  menu.draw();
}

void selectASeason::touchWidgets(touchKind kind, ofTouchEventArgs& touch) {
  // Each touch reaches the widgets in this order, menu first.
  pass(menu, kind, touch);
  pass(timeline, kind, touch);
  pass(viewButton, kind, touch);
  pass(backButton, kind, touch);
}
