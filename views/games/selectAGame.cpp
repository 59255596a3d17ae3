#include "selectAGame.h"

#include "imageManager.h"
#include "selectAGameData.h"
#include "selectAGameViewBubbles.h"
#include "selectAGameViewCards.h"
#include "selectAGameViewList.h"
#include "zephlinController.h"

void selectAGame::setup() {
  setupScreen();
  data = selectAGameData::getInstance();
  timeline.setup();
  viewGameButton.setup("VIEW GAME", 855, 85, selectButton::alignLeft);

  cardsView = new selectAGameViewCards();
  bubblesView = new selectAGameViewBubbles();
  listView = new selectAGameViewList();
  addSubView(cardsView, images->images[imageManager::MENU_CARD_HORIZONTAL]);
  addSubView(bubblesView, images->images[imageManager::MENU_BUBBLE_CHART]);
  addSubView(listView, images->images[imageManager::MENU_LIST_VIEW]);
}

void selectAGame::startLoad() {
  // The title takes the team before the pass starts writing it.
  title.setTeam(data->team);
  data->loadData();
}

void selectAGame::requested() {
  if (!controller->willGoBackwards()) startLoadEarly();
}

void selectAGame::activate() {
  // Stepping back from a game keeps the schedule, the cards and the selected game.
  const bool arriving = !controller->isGoingBackwards();
  startLoadOnArrival(arriving);
  if (arriving) {
    loaded = false;
    cardsView->unInit();
  }
  images->loadGamesViewImages();
}

void selectAGame::openCurrentGame() {
  const int i = data->getCurGame();
  if (i < 0 || i >= data->getNumGames()) return;
  controller->setViewSingleGame(controller->getTeamID(), controller->getYear(), data->games[i].id);
}

void selectAGame::update() {
  if (!updateLoad(data->getDataLoaded(), data->getLoadError())) return;
  if (viewGameButton.getSelected(true)) {
    openCurrentGame();
    return;
  }
  updateSubViews();
}

void selectAGame::draw() {
  if (drawLoading()) return;
  title.draw();
  // A season without games has nothing to open.
  if (data->getNumGames() > 0) viewGameButton.draw();
  backButton.draw();
  if (baseView* v = shownSubView()) v->draw();
  timeline.draw();
  menu.draw();
}

bool selectAGame::claimsPress(const ofTouchEventArgs& touch) const {
  // The cards' touch area reaches down over the bars: a scrub there must not drag the carousel as well.
  return timeline.gameAt(touch.x, touch.y, data->getNumGames()) >= 0;
}

void selectAGame::touchWidgets(touchKind kind, ofTouchEventArgs& touch) {
  pass(menu, kind, touch);
  pass(timeline, kind, touch);
  pass(viewGameButton, kind, touch);
  pass(backButton, kind, touch);
}
