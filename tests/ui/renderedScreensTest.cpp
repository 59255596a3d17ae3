// Frames of the running application read back as pixels: the spinner, the connection-error page with a
// RETRY pressed through real touches, and the main menu opened from its logo button.
#include <gtest/gtest.h>

#include <cmath>

#include "baseView.h"
#include "fontManager.h"
#include "loadingScreen.h"
#include "mainMenu.h"
#include "imageManager.h"
#include "ofxKolmoImageTexture.h"
#include "teamData.h"
#include "teamTitle.h"
#include "testApp.h"
#include "uiTestSupport.h"
#include "zephlinController.h"

using uitest::FrozenClock;

namespace {
// Stands in for a screen waiting for its data, as the real screens use the loading screen.
struct WaitingView : baseView {
  bool waiting = false;
  bool loadError = false;
  int activated = 0;
  int doubleTaps = 0;
  void touchDoubleTap(ofTouchEventArgs&) override { ++doubleTaps; }
  void activate() override {
    ++activated;
    loadError = false;  // a fresh load starts
  }
  void update() override {
    if (waiting) loadingScreen::getInstance()->update(loadError);
  }
  teamTitle* badge = nullptr;
  void draw() override {
    if (waiting) loadingScreen::getInstance()->draw();
    if (badge) badge->draw();
  }
};

struct RenderedFixture : ::testing::Test {
  WaitingView views[4];
  AppHarness* h = nullptr;
  zephlinController* controller = nullptr;
  Pixels reference;  // the same screen with nothing drawn by the view

  void SetUp() override {
    if (!uitest::haveData(fontManager::MEDIUM_FACE) || !uitest::haveData(fontManager::BOLD_FACE))
      GTEST_SKIP() << "the shipped fonts are not in bin/data/fonts";
    if (!uitest::haveData("images/gameView/pixelLine.png") || !uitest::haveData("images/shared/zephlinLogoLarge.png"))
      GTEST_SKIP() << "the shipped images are not in bin/data/images";
    h = &uitest::runningApp();
    testApp* app = static_cast<testApp*>(h->app());
    for (int i = 0; i < 4; ++i) app->replaceViewForTesting(i, &views[i]);
    controller = zephlinController::getInstance();
    // A fresh arrival on the team screen: its request stays pending until the data is in.
    controller->setViewTeams();
    h->frames(2);
    // The window blanks its first three frames; the reference must be a drawn one.
    while (h->frameCount() < 5) h->frames(1);
    ASSERT_EQ(views[0].activated, 1);
    reference = h->frame();
  }

  // Share of the rectangle's pixels that the view's drawing changed by more than the tolerance.
  double changed(const Pixels& p, int x, int y, int w, int hgt, int tolerance = 60) {
    long n = 0, hit = 0;
    for (int yy = y; yy < y + hgt; ++yy)
      for (int xx = x; xx < x + w; ++xx) {
        ++n;
        if (!p.at(xx, yy).near(reference.at(xx, yy), tolerance)) ++hit;
      }
    return n ? static_cast<double>(hit) / n : 0;
  }

  // Centre of spinner bar i: 22.5 px out from (512, 354), turned 24 degrees per bar clockwise from straight up.
  static void barCentre(int i, int& x, int& y) {
    const double a = i * 24.0 * M_PI / 180.0;
    x = static_cast<int>(std::lround(512 + 22.5 * std::sin(a)));
    y = static_cast<int>(std::lround(354 - 22.5 * std::cos(a)));
  }
};
}  // namespace

TEST_F(RenderedFixture, SpinnerShowsOneBlackBarAmongGreyOnesAndTheTexts) {
  FrozenClock clock;  // the spinner holds still between frames
  views[0].waiting = true;
  h->frames(2);
  const Pixels& f = h->frame();
  h->saveFrame("ui-spinner");
  const int lit = loadingScreen::getInstance()->getLitSegment();
  for (int i = 0; i < 15; ++i) {
    int x, y;
    barCentre(i, x, y);
    SCOPED_TRACE("bar " + std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y));
    const Rgba expected = i == lit ? Rgba{0, 0, 0, 255} : Rgba{150, 150, 150, 255};
    EXPECT_TRUE(f.mean(x - 1, y - 1, 3, 3).near(expected, 30)) << f.mean(x - 1, y - 1, 3, 3).str();
  }
  EXPECT_TRUE(f.at(512, 354).near(reference.at(512, 354), 10)) << "the hub stays empty";
  // "Loading..." is centred 50 px below the middle, the hint line 30 px below that.
  EXPECT_GT(f.share(412, 434, 200, 24, {0, 0, 0, 255}, 60), 0.03);
  EXPECT_GT(f.share(212, 464, 600, 18, {0, 0, 0, 255}, 60), 0.02);
  EXPECT_EQ(changed(f, 0, 434, 200, 50), 0.0) << "the texts are centred, the left edge stays clear";
}

TEST_F(RenderedFixture, ErrorPageShowsTheMessageAndRetryReloadsTheView) {
  views[0].waiting = true;
  views[0].loadError = true;
  h->frames(2);
  h->saveFrame("ui-connection-error");
  const Pixels f = h->frame();
  loadingScreen* screen = loadingScreen::getInstance();
  ASSERT_TRUE(screen->isShowingError());
  EXPECT_EQ(changed(f, 482, 320, 60, 55), 0.0) << "no spinner on the error page";
  EXPECT_GT(f.share(262, 384, 500, 44, {0, 0, 0, 255}, 60), 0.02) << "two lines of message from the middle down";
  selectButton& retry = screen->getRetryButton();
  EXPECT_GT(f.share(retry.getX(), retry.getY(), retry.getWidth(), retry.getHeight(), {0, 0, 0, 255}, 60), 0.03)
      << "the RETRY label";

  // The view's request is still pending, so the touches go to the loading screen.
  ASSERT_TRUE(controller->getSubViewChanged(false));
  const int rx = retry.getX() + retry.getWidth() / 2, ry = retry.getY() + retry.getHeight() / 2;
  h->press(rx, ry);
  h->frames(1);
  EXPECT_TRUE(retry.isPressed());
  EXPECT_GT(h->frame().share(retry.getX(), retry.getY(), retry.getWidth(), retry.getHeight(), {100, 100, 100, 255}, 25),
            0.02)
      << "grey while pressed";
  const int before = views[0].activated;
  h->release(rx, ry);
  h->frames(3);
  EXPECT_EQ(views[0].activated, before + 1) << "one release, one reload of the current view";
  EXPECT_EQ(controller->getCurView(), 0);
  EXPECT_FALSE(screen->isShowingError());
}

TEST_F(RenderedFixture, MainMenuOpensFromTheLogoButton) {
  controller->getSubViewChanged(true);  // as a screen does once its data is in
  imageManager* images = imageManager::getInstance();
  const ofxKolmoImageTexture& logo = images->images[imageManager::ZEPHLIN_LOGO_LARGE];
  ASSERT_GT(logo.width, 0);
  h->tap(45 + logo.width / 4, 700 + logo.height / 4);
  h->frames(1);
  ASSERT_TRUE(controller->isShowingMainMenu());
  const Pixels f = h->frame();
  h->saveFrame("ui-main-menu");

  // The same layout as the application's own menu.
  mainMenu layout;
  layout.setup();
  const std::vector<mainMenuButton*>& b = layout.getPageButtons();
  auto dark = [&](const mainMenuButton* m) {
    return f.share(m->getX(), m->getY(), m->getWidth(), m->getHeight(), {0, 0, 0, 255}, 50);
  };
  auto grey = [&](const mainMenuButton* m) {
    return f.share(m->getX(), m->getY(), m->getWidth(), m->getHeight(), {150, 150, 150, 255}, 25);
  };
  EXPECT_GT(dark(b[0]), 0.03) << "VIEW TEAMS is offered on the team screen";
  EXPECT_LT(dark(b[1]), 0.005) << "VIEW SEASONS is grey";
  EXPECT_GT(grey(b[1]), 0.03);
  EXPECT_LT(dark(b[2]), 0.005) << "VIEW GAMES is grey";
  EXPECT_GT(dark(b[3]), 0.03) << "ABOUT";
  EXPECT_GT(dark(b[4]), 0.03) << "BACK";
  const int lx = 512 - logo.width / 2, ly = 384 - logo.height - 120;
  EXPECT_GT(changed(f, lx, ly, logo.width, logo.height, 20), 0.05) << "the large logo above the buttons";
  EXPECT_GT(changed(f, 45, 700, logo.width / 2, logo.height / 2, 20), 0.05) << "no logo button over the menu";

  // A double tap on an empty spot neither reaches the menu nor the view behind it.
  ofSleepMillis(600);
  h->press(900, 100);
  h->release(900, 100);
  h->press(900, 100);
  h->release(900, 100);
  h->frames(2);
  EXPECT_TRUE(controller->isShowingMainMenu());
  EXPECT_EQ(views[0].doubleTaps, 0);

  // ABOUT shows the about picture with its own BACK, which returns to the menu page.
  auto centreTap = [&](const mainMenuButton* m) {
    h->tap(m->getX() + m->getWidth() / 2, m->getY() + m->getHeight() / 2);
  };
  centreTap(b[3]);
  h->frames(1);
  h->saveFrame("ui-about");
  const Pixels about = h->frame();
  const ofxKolmoImageTexture& picture = images->images[imageManager::ABOUT_STATEMENT];
  ASSERT_GT(picture.width, 0);
  EXPECT_GT(changed(about, layout.getAboutX(), layout.getAboutY(), picture.width, picture.height, 20), 0.05);
  const mainMenuButton* aboutBack = layout.getAboutBackButton();
  EXPECT_EQ(aboutBack->getY(), 100 + picture.height + 15);
  EXPECT_GT(about.share(aboutBack->getX(), aboutBack->getY(), aboutBack->getWidth(), aboutBack->getHeight(),
                        {0, 0, 0, 255}, 50),
            0.03);
  centreTap(aboutBack);
  h->frames(1);
  EXPECT_GT(h->frame().share(b[0]->getX(), b[0]->getY(), b[0]->getWidth(), b[0]->getHeight(), {0, 0, 0, 255}, 50), 0.03)
      << "back on the menu page";

  // BACK closes it and the view is drawn again.
  centreTap(b[4]);
  h->frames(1);
  EXPECT_FALSE(controller->isShowingMainMenu());
  EXPECT_LT(changed(h->frame(), 0, 0, 1024, 768, 10), 0.001) << "back to the screen as it was";
}

TEST_F(RenderedFixture, TeamBadgeCentresAnyInitialOnTheCircle) {
  teamTitle badge;
  badge.setup();
  views[0].badge = &badge;
  for (const char* initial : {"I", "W", "M"}) {
    SCOPED_TRACE(initial);
    teamData team;
    team.location = "BOSTON";
    team.name = "RED SOX";
    team.initial = initial;
    team.primaryColor = 0xC00000;
    badge.setTeam(team);
    h->frames(1);
    const Pixels& f = h->frame();
    EXPECT_TRUE(f.mean(50, 88, 4, 4).near({0xC0, 0, 0, 255}, 40))
        << "the circle in the team colour " << f.mean(50, 88, 4, 4).str();
    // The white ink of the initial, looked for only on the circle: the cream background is nearly white.
    int left = 1024, right = -1, top = 768, bottom = -1;
    for (int y = 40; y < 140; ++y)
      for (int x = 40; x < 140; ++x)
        if ((x - 90) * (x - 90) + (y - 90) * (y - 90) < 40 * 40 && f.at(x, y).near({255, 255, 255, 255}, 20)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "no initial drawn";
    EXPECT_NEAR((left + right) / 2.0, 90, 5);
    EXPECT_NEAR((top + bottom) / 2.0, 90, 5);
    EXPECT_GT(f.share(150, 60, 200, 20, {0, 0, 0, 255}, 60), 0.03) << "the location";
    EXPECT_GT(f.share(150, 85, 250, 40, {0, 0, 0, 255}, 60), 0.03) << "the name";
  }
  views[0].badge = nullptr;
}
