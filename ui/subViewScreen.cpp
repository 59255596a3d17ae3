/*
 * Shared plumbing for screens that load data and then show one of several sub-views. setupScreen()
 * fetches the singletons and lays out the badge and BACK. addSubView() registers each sub-view
 * with an icon. Each frame updateLoad() handles BACK and the loading state, updateSubViews()
 * follows the controller's sub-view choice, and drawLoading() covers the screen until the data is
 * loaded. Touches go through routeTouch(), which decides per gesture whether the sub-view sees
 * them.
 */
#include "subViewScreen.h"

#include "imageManager.h"
#include "loadingScreen.h"
#include "zephlinController.h"

void subViewScreen::setupScreen() {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  loading = loadingScreen::getInstance();
  title.setup();
  backButton.setup("BACK", 915, 690, selectButton::alignLeft);
  loaded = false;
}

void subViewScreen::addSubView(baseView* view, ofxKolmoImageTexture& icon) {
  view->setup();
  // The index before push_back is the id, so icon ids and subViews indices match.
  menu.addButton(icon, static_cast<int>(subViews.size()));
  subViews.push_back(view);
}

void subViewScreen::deactivateViews() {
  for (baseView* v : subViews) v->deactivate();
  // -1 means no sub-view is shown until the next activation.
  shownId = -1;
}

baseView* subViewScreen::shownSubView() {
  if (shownId < 0 || shownId >= static_cast<int>(subViews.size())) return nullptr;
  return subViews[shownId];
}

baseView* subViewScreen::currentSubView() {
  const int id = controller->getSubView();
  if (id < 0 || id >= static_cast<int>(subViews.size())) return nullptr;
  return subViews[id];
}

void subViewScreen::startLoadEarly() {
  startLoad();
  loadStartedEarly = true;
}

void subViewScreen::startLoadOnArrival(bool arriving) {
  if (arriving && !loadStartedEarly) startLoad();
  loadStartedEarly = false;
}

bool subViewScreen::updateLoad(bool dataLoaded, bool loadError) {
  if (backButton.getSelected(true)) {
    controller->previousView();
    // False here keeps the screen from running its own update in the frame it steps back.
    return false;
  }
  loaded = dataLoaded;
  // The loading screen only updates while waiting, with the error flag choosing between its
  // states.
  if (!loaded) loading->update(loadError);
  return loaded;
}

void subViewScreen::updateSubViews() {
  if (controller->getSubViewChanged(true)) {
    // Every sub-view is deactivated before the chosen one is activated, so at most one is active
    // at a time.
    deactivateViews();
    if (baseView* v = currentSubView()) {
      v->activate();
      shownId = controller->getSubView();
    }
  }
  if (baseView* v = currentSubView()) v->update();
}

bool subViewScreen::drawLoading() {
  if (loaded) return false;
  loading->draw();
  return true;
}

void subViewScreen::routeTouch(touchKind kind, ofTouchEventArgs& touch) {
  if (!loaded) return;
  // The claim is decided once on the press and then holds for the gesture's moves and release.
  if (kind == touchDownKind) claimedGesture = claimsPress(touch);
  if (!claimedGesture)
    if (baseView* v = currentSubView()) pass(*v, kind, touch);
  touchWidgets(kind, touch);
  // The release ends the gesture, so the next press is judged afresh.
  if (kind == touchUpKind) claimedGesture = false;
}
