// The main menu's buttons per current view, where each one jumps, its about page, and the show-menu button.
#include <gtest/gtest.h>

#include "mainMenu.h"
#include "showMainMenuButton.h"
#include "uiTestSupport.h"
#include "zephlinController.h"

using uitest::touch;

namespace {
// Indices into getPageButtons, in the order that ButtonsStackDownFromAboveTheMiddle checks the
// labels.
enum { TEAMS, SEASONS, GAMES, ABOUT, BACK };

struct MainMenuFixture : ::testing::Test {
  mainMenu menu;
  zephlinController* controller = nullptr;

  void SetUp() override {
    uitest::runningApp();
    controller = zephlinController::getInstance();
    menu.setup();
  }

  // Makes a view current as a screen would, with every flag settled, and opens the menu on it.
  void openOn(int view) {
    // View numbers 0 to 3 are the values that getCurView returns in the later tests. Every deeper
    // view uses team "BOS", which is why getTeamID is expected to stay "BOS" after any jump.
    switch (view) {
      case 0: controller->setViewTeams(); break;
      case 1: controller->setViewSeasons("BOS"); break;
      case 2: controller->setViewGames("BOS", 1975); break;
      case 3: controller->setViewSingleGame("BOS", 1975, "BOS197510210"); break;
    }
    // Each of these calls reads, and so settles, a flag the setView call left set. After that, the
    // later checks of getViewChanged and isGoingBackwards see only what the menu itself requested.
    controller->getViewChanged(true);
    controller->getSubViewChanged(true);
    controller->isGoingBackwards();
    controller->showMainMenu();
    // The page is set explicitly because tests call openOn several times on one menu, and some
    // tests leave it on the about page.
    menu.setCurView(mainMenu::menuPage);
  }

  // Taps go to the button's centre, so no case depends on how the edges of a rectangle are
  // treated.
  static float cx(const mainMenuButton* b) { return b->getX() + b->getWidth() / 2.f; }
  static float cy(const mainMenuButton* b) { return b->getY() + b->getHeight() / 2.f; }

  // Down and up at the same point: a plain tap with finger 0.
  void tap(const mainMenuButton* b) {
    ofTouchEventArgs t = touch(cx(b), cy(b));
    menu.touchDown(t);
    menu.touchUp(t);
  }
  // at() throws if fewer buttons exist, which fails the test rather than reading past the end.
  mainMenuButton* button(int i) { return menu.getPageButtons().at(i); }
};
}  // namespace

TEST_F(MainMenuFixture, ButtonsStackDownFromAboveTheMiddle) {
  const char* labels[] = {"VIEW TEAMS", "VIEW SEASONS", "VIEW GAMES", "ABOUT", "BACK"};
  ASSERT_EQ(menu.getPageButtons().size(), 5u);
  // The first button's top is at 284 (384 - 100). Each later button starts 5 px below the bottom
  // of the one before, so with a height of 40 the second is at 329.
  int y = 768 / 2 - 100;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(labels[i]);
    EXPECT_EQ(button(i)->getLabel(), labels[i]);
    EXPECT_EQ(button(i)->getY(), y);
    // One pixel of slack allows for the integer rounding of half an odd width.
    EXPECT_LE(std::abs(button(i)->getX() + button(i)->getWidth() / 2 - 512), 1) << "centred";
    y += button(i)->getHeight() + 5;
  }
  EXPECT_EQ(menu.getAboutBackButton()->getLabel(), "BACK");
  EXPECT_EQ(menu.getAboutY(), 100);
}

TEST_F(MainMenuFixture, OffersOnlyLevelsAlreadyVisited) {
  struct Case {
    int view;
    bool teams, seasons, games;
  } cases[] = {{0, true, false, false}, {1, true, false, false}, {2, true, true, false}, {3, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("view " + std::to_string(c.view));
    openOn(c.view);
    EXPECT_EQ(menu.getPage(), mainMenu::menuPage);
    EXPECT_EQ(button(TEAMS)->isActive(), c.teams);
    EXPECT_EQ(button(SEASONS)->isActive(), c.seasons);
    EXPECT_EQ(button(GAMES)->isActive(), c.games);
    EXPECT_TRUE(button(ABOUT)->isActive());
    EXPECT_TRUE(button(BACK)->isActive());
    EXPECT_FALSE(menu.getAboutBackButton()->isActive());
  }
}

TEST_F(MainMenuFixture, ViewButtonsJumpBackAndCloseTheMenuInOneCall) {
  struct Case {
    int from, buttonIndex, to;
  } cases[] = {{3, TEAMS, 0},   {3, SEASONS, 1}, {3, GAMES, 2}, {2, TEAMS, 0},
               {2, SEASONS, 1}, {1, TEAMS, 0},   {0, TEAMS, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " button " + std::to_string(c.buttonIndex));
    openOn(c.from);
    tap(button(c.buttonIndex));
    // Touches only record the choice; the controller changes in update.
    EXPECT_TRUE(controller->isShowingMainMenu()) << "nothing happens before the menu's update";
    menu.update();
    EXPECT_FALSE(controller->isShowingMainMenu());
    EXPECT_TRUE(controller->getViewChanged(true));
    EXPECT_EQ(controller->getCurView(), c.to);
    // Even the case from view 0 to view 0 counts as going backwards.
    EXPECT_TRUE(controller->isGoingBackwards()) << "the level keeps its data";
    EXPECT_EQ(controller->getTeamID(), "BOS");
    // A second update must not request the view again.
    menu.update();
    EXPECT_FALSE(controller->getViewChanged(false)) << "the selection was consumed";
  }
}

TEST_F(MainMenuFixture, InactiveButtonsIgnoreTouches) {
  openOn(1);
  // In view 1 both of these buttons are inactive, as OffersOnlyLevelsAlreadyVisited shows.
  for (int i : {SEASONS, GAMES}) {
    mainMenuButton* b = button(i);
    ofTouchEventArgs t = touch(cx(b), cy(b));
    menu.touchDown(t);
    EXPECT_FALSE(b->isPressed());
    menu.touchMoved(t);
    EXPECT_FALSE(b->isPressed());
    menu.touchUp(t);
  }
  menu.update();
  EXPECT_TRUE(controller->isShowingMainMenu());
  EXPECT_FALSE(controller->getViewChanged(false));
}

TEST_F(MainMenuFixture, SlidingBackOnPressesAgainAndAnyReleaseSelects) {
  openOn(2);
  mainMenuButton* b = button(SEASONS);
  // off lies one pixel above the button's top; far is well away from every button.
  ofTouchEventArgs on = touch(cx(b), cy(b)), off = touch(cx(b), b->getY() - 1.f), far = touch(900, 50);
  menu.touchDown(on);
  EXPECT_TRUE(b->isPressed());
  menu.touchMoved(off);
  EXPECT_FALSE(b->isPressed());
  menu.touchMoved(on);
  EXPECT_TRUE(b->isPressed());
  // Selection follows the pressed state at release, not where the finger lifts, so a release far
  // away still selects.
  menu.touchUp(far);
  EXPECT_FALSE(b->isPressed());
  menu.update();
  EXPECT_EQ(controller->getCurView(), 1);
  EXPECT_TRUE(controller->getViewChanged(true));

  openOn(2);
  menu.touchDown(on);
  menu.touchMoved(off);
  // The reverse case: lifting over the button after sliding off does not select, because the
  // button is no longer pressed.
  menu.touchUp(on);
  menu.update();
  EXPECT_FALSE(controller->getViewChanged(false)) << "released after sliding off, without coming back";
  EXPECT_TRUE(controller->isShowingMainMenu());
}

TEST_F(MainMenuFixture, AboutPageAndBothBackButtons) {
  openOn(3);
  tap(button(ABOUT));
  menu.update();
  EXPECT_EQ(menu.getPage(), mainMenu::aboutPage);
  EXPECT_TRUE(menu.getAboutBackButton()->isActive());
  for (int i = TEAMS; i <= BACK; ++i) EXPECT_FALSE(button(i)->isActive());

  // On the about page all five page buttons are inactive, so this tap is ignored.
  tap(button(TEAMS));  // not on this page
  menu.update();
  EXPECT_FALSE(controller->getViewChanged(false));
  EXPECT_EQ(menu.getPage(), mainMenu::aboutPage);

  tap(menu.getAboutBackButton());
  menu.update();
  EXPECT_EQ(menu.getPage(), mainMenu::menuPage);
  // The menu page is rebuilt from the current view, which is still 3.
  EXPECT_TRUE(button(GAMES)->isActive()) << "page 0 comes back with the buttons of the current view";
  EXPECT_TRUE(controller->isShowingMainMenu());

  tap(button(BACK));
  menu.update();
  EXPECT_FALSE(controller->isShowingMainMenu());
  // BACK only hides the menu; it requests no view change.
  EXPECT_FALSE(controller->getViewChanged(false)) << "BACK returns to the view as it was";
  EXPECT_EQ(controller->getCurView(), 3);
}

TEST_F(MainMenuFixture, ShowMenuButtonOpensOnReleaseWhilePressed) {
  showMainMenuButton opener;
  opener.setup(&menu);
  const ofRectangle r = opener.getRect();
  EXPECT_FLOAT_EQ(r.x, 35);
  EXPECT_FLOAT_EQ(r.y, 690);
  const float ix = r.x + r.width / 2, iy = r.y + r.height / 2;

  struct Step {
    char kind;  // d down, m moved, u up
    float x, y;
    int finger;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool opens;
  } cases[] = {
      {"tap inside", {{'d', ix, iy, 0}, {'u', ix, iy, 0}}, true},
      {"released far away", {{'d', ix, iy, 0}, {'u', 800, 100, 0}}, true},
      {"slid off before release", {{'d', ix, iy, 0}, {'m', 800, 100, 0}, {'u', ix, iy, 0}}, false},
      {"slid off and back on", {{'d', ix, iy, 0}, {'m', 800, 100, 0}, {'m', ix, iy, 0}, {'u', ix, iy, 0}}, true},
      {"on the rectangle's edge", {{'d', r.x, iy, 0}, {'u', r.x, iy, 0}}, false},
      {"another finger", {{'d', ix, iy, 1}, {'u', ix, iy, 1}}, false},
      {"down outside, up inside", {{'d', 500, 400, 0}, {'u', ix, iy, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with the menu hidden and on the about page. A wrong open then shows up
    // twice: in isShowingMainMenu and in the page switching to menuPage.
    openOn(0);
    controller->hideMainMenu();
    menu.setCurView(mainMenu::aboutPage);
    for (const Step& s : c.steps) {
      ofTouchEventArgs t = touch(s.x, s.y, s.finger);
      // Steps go to the opener directly, not through the menu's own touch handlers.
      if (s.kind == 'd') opener.touchDown(t);
      if (s.kind == 'm') opener.touchMoved(t);
      if (s.kind == 'u') opener.touchUp(t);
    }
    EXPECT_FALSE(opener.isPressed()) << "a release always ends the press";
    EXPECT_EQ(controller->isShowingMainMenu(), c.opens);
    EXPECT_EQ(menu.getPage(), c.opens ? mainMenu::menuPage : mainMenu::aboutPage)
        << "opening always starts on the menu page";
  }
}
