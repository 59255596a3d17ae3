/*
 * setup loads only the border and background and starts image decoding. draw then sets readyToInit
 * after the first frame, and the next update calls init, which builds the singletons, the four
 * views and the menu, and asks for the team view. After that, update activates the view the
 * controller names whenever its change flag is set, and draw shows that view or the menu. Touches
 * go to the menu, to the view and menu button, or to the loading screen. Start-up marks and the
 * screen report trace all this on stderr when enabled.
 */
#include "testApp.h"

#include "Tweenzor.h"
#include "fontManager.h"
#include "imageManager.h"
#include "imagePixelCache.h"
#include "loadingScreen.h"
#include "ofMain.h"
#include "selectAGame.h"
#include "selectASeason.h"
#include "selectATeam.h"
#include "selectATeamViewCards.h"
#include "screenReport.h"
#include "singleGame.h"
#include "startupClock.h"
#include "subViewScreen.h"
#include "zephlinController.h"

namespace {
const char* const kBackground = "images/bg.png";
}

void testApp::decodeAhead() {
  std::vector<std::string> frame = border::files();
  frame.push_back(kBackground);
  imagePixelCache::getInstance()->decodeAhead(frame);
  imageManager::decodeAhead();
}

void testApp::setup() {
  startupClock::mark("setup");
  // Decoding runs beside the first frame and the fonts, so that the deferred start-up finds the pictures ready;
  // files that main already queued are skipped.
  decodeAhead();
  ofRegisterTouchEvents(this);
  ofSetCircleResolution(200);
  ofSetBackgroundAuto(false);
  ofBackground(0, 0, 0, 255);
  ofSetFrameRate(60);
  screenBorder.loadImages();
  imagePixelCache::load(background, kBackground, false);
  // Both flags start false, so init waits until draw has shown one frame.
  initialized = false;
  readyToInit = false;
  startupClock::mark("border and background");
}

void testApp::init() {
  startupClock::mark("first frame");
  images = imageManager::getInstance();
  startupClock::mark("images");
  fonts = fontManager::getInstance();
  startupClock::mark("fonts");
  controller = zephlinController::getInstance();
  loading = loadingScreen::getInstance();

  teamView = new selectATeam();
  views.push_back(teamView);
  seasonView = new selectASeason();
  views.push_back(seasonView);
  gameView = new selectAGame();
  views.push_back(gameView);
  singleGameView = new singleGame();
  views.push_back(singleGameView);
  for (baseView* view : views) view->setup();
  startupClock::mark("views set up");

  // Raises the change flag, so the first update after init activates the team view.
  controller->setViewTeams();
  menuButton.setup(&menu);
  menu.setup();
  Tweenzor::init();
  initialized = true;
  startupClock::mark("menu set up");
}

void testApp::update() {
  if (!initialized) {
    if (!readyToInit) return;
    init();
    // Runs a full update in the same call, so the team view is activated without waiting another
    // frame.
    update();
    return;
  }
  // While the menu shows, only the menu updates; tweens and the view are left as they are until it
  // closes.
  if (controller->isShowingMainMenu()) {
    menu.update();
    return;
  }
  Tweenzor::update();
  // Consumes the flag: every view is deactivated before the one named by curView is activated.
  if (controller->getViewChanged(true)) {
    deactivateViews();
    views[controller->getCurView()]->activate();
    if (!teamListSeen) startupClock::mark("team screen activated");
  }
  views[controller->getCurView()]->update();
  // The frame drawn while a change is pending shows no view: the new screen's download need not wait for it.
  if (controller->getViewChanged(false)) views[controller->getCurView()]->requested();
  if (!teamListSeen && teamView->getLoaded()) {
    teamListSeen = true;
    startupClock::mark("team list loaded");
  }
}

void testApp::draw() {
  ofSetColor(255, 255, 255, 255);
  ofDisableAlphaBlending();
  background.draw(0, 0);
  ofEnableAlphaBlending();

  // A pending change skips both the views and the menu, so that frame shows only the background
  // and the border.
  if (initialized && !controller->getViewChanged(false)) {
    if (controller->isShowingMainMenu()) {
      menu.draw();
    } else {
      views[controller->getCurView()]->draw();
      menuButton.draw();
      if (!carouselDrawn && controller->getCurView() == 0 && teamView->getLoaded() &&
          teamView->getCardsView()->isInitialised()) {
        carouselDrawn = true;
        startupClock::mark("team carousel drawn");
        imageManager::decodeDeeperSetsAhead();
      }
    }
  }

  ofSetColor(255, 255, 255, 255);
  screenBorder.draw();
  if (!initialized) readyToInit = true;
  if (screenReport::enabled()) screenReport::shown(drawnScreen());
}

std::string testApp::drawnScreen() {
  if (!initialized) return "starting";
  if (controller->getViewChanged(false)) return "switching";
  if (controller->isShowingMainMenu()) return menu.getPage() == mainMenu::aboutPage ? "about" : "menu";
  static const char* const names[] = {"teams", "seasons", "games", "single"};
  const int id = controller->getCurView();
  const std::string name = id >= 0 && id < 4 ? names[id] : "view " + std::to_string(id);
  bool loaded = false;
  int sub = -1;
  baseView* view = views[id];
  if (view == teamView) {
    loaded = teamView->getLoaded();
    // The team view reports the controller's sub-view, or -1 while a sub-view change is pending;
    // other screens report the sub-view they show.
    if (!controller->getSubViewChanged(false)) sub = controller->getSubView();
  } else if (auto* screen = dynamic_cast<subViewScreen*>(view)) {
    loaded = screen->getLoaded();
    sub = screen->getShownSubView();
  } else {
    return name;
  }
  // For example, the games view not yet loaded while the loading screen shows an error gives
  // "games error", and once loaded on sub-view 2 it gives "games 2".
  if (!loaded) return name + (loading->isShowingError() ? " error" : " loading");
  return name + " " + std::to_string(sub);
}

void testApp::exit() { imagePixelCache::getInstance()->stopDecodingAhead(); }

void testApp::deactivateViews() {
  for (baseView* view : views) view->deactivate();
}

bool testApp::changePending() { return controller->getViewChanged(false) || controller->getSubViewChanged(false); }

void testApp::routeTouch(ofTouchEventArgs& touch, TouchKind kind) {
  // The window drops touches until init has run, so the singletons are set here.
  if (touch.id == 0 && !changePending()) {
    if (controller->isShowingMainMenu()) {
      switch (kind) {
        case TouchKind::down: menu.touchDown(touch); break;
        case TouchKind::moved: menu.touchMoved(touch); break;
        case TouchKind::up: menu.touchUp(touch); break;
      }
      return;
    }
    baseView* view = views[controller->getCurView()];
    switch (kind) {
      case TouchKind::down:
        view->touchDown(touch);
        // The view gets each touch first, then the menu button.
        menuButton.touchDown(touch);
        break;
      case TouchKind::moved:
        view->touchMoved(touch);
        menuButton.touchMoved(touch);
        break;
      case TouchKind::up:
        view->touchUp(touch);
        menuButton.touchUp(touch);
        break;
    }
    return;
  }
  switch (kind) {
    case TouchKind::down: loading->touchDown(touch); break;
    case TouchKind::moved: loading->touchMoved(touch); break;
    case TouchKind::up: loading->touchUp(touch); break;
  }
}

void testApp::touchDown(ofTouchEventArgs& touch) {
  if (initialized) routeTouch(touch, TouchKind::down);
}
void testApp::touchMoved(ofTouchEventArgs& touch) {
  if (initialized) routeTouch(touch, TouchKind::moved);
}
void testApp::touchUp(ofTouchEventArgs& touch) {
  if (initialized) routeTouch(touch, TouchKind::up);
}

void testApp::touchDoubleTap(ofTouchEventArgs& touch) {
  if (!initialized) return;
  // Double taps reach only the current view, never the menu or the loading screen.
  if (touch.id == 0 && !changePending() && !controller->isShowingMainMenu())
    views[controller->getCurView()]->touchDoubleTap(touch);
}

void testApp::touchCancelled(ofTouchEventArgs&) {}
