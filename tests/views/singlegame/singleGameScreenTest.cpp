// The single-game screen in the running application (headless) against the real data API: the circle in its
// four modes, the players view, the replay with a clock of the test's own, loading, the error page and RETRY,
// and a game without play-by-play; frames read back as pixels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Tweenzor.h"
#include "dataApi.h"
#include "documentFetch.h"
#include "gameCircleVis.h"
#include "loadingScreen.h"
#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "singleGame.h"
#include "singleGameData.h"
#include "singleGameViewPlayers.h"
#include "singleGameViewReplay.h"
#include "testApp.h"
#include "zephlinController.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
uint64_t gExtraMicros = 0;
uint64_t monotonicMicros() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// The last game of the 2004 World Series, seen by a Red Sox fan.
const char* const kTeam = "BOS";
const int kYear = 2004;
const char* const kGame = "SLN200410270";

struct SingleGameScreen : ::testing::Test {
  static AppHarness* h;
  static std::string apiError;
  zephlinController* controller = zephlinController::getInstance();
  singleGameData* data = singleGameData::getInstance();
  gameCircleVis* circle = gameCircleVis::getInstance();
  singleGame* screen = nullptr;
  float fakeMillis = 0;

  static void SetUpTestSuite() {
    if (h) return;
    if (!dataApi::ensureRunning(&apiError)) return;
    ofSetClockSource([] { return monotonicMicros() + gExtraMicros; });
    h = &AppHarness::start();
    h->frames(2);
  }

  void SetUp() override {
    if (!h) GTEST_SKIP() << "no data API: " << apiError;
    screen = static_cast<singleGame*>(static_cast<testApp*>(h->app())->getViews()[3]);
  }

  void TearDown() override {
    if (screen) screen->getReplayView()->setClockForTesting(nullptr);
  }

  // Arrives at a game as the game screen would send the user, and waits until its first sub-view is settled.
  void open(const std::string& team, int year, const std::string& game) {
    controller->setViewSingleGame(team, year, game);
    h->frames(1);
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && !controller->getSubViewChanged(false); }, 1200))
        << "the game " << game << " did not load";
    settle();
  }
  void settle(int n = 30) { h->frames(n); }
  void pause() { gExtraMicros += 700 * 1000; }
  void tap(int x, int y) {
    pause();
    h->tap(x, y);
  }
  void showSubView(int id) {
    const ofRectangle r = screen->getViewMenu().getButtons().at(id).getRect();
    tap(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
    settle();
    ASSERT_EQ(controller->getSubView(), id);
  }
  int events() { return data->getTotalReplayEvents(); }
  // A point on the ray through the middle of bar i in modes 0 to 2, r pixels from the centre at scale 1.
  void barPoint(int i, float r, int& px, int& py) {
    const float a = gameCircleVis::normalBarAngle(i, events()) * static_cast<float>(M_PI) / 180;
    const float s = circle->scale;
    px = static_cast<int>(std::lround(circle->x + s * (4 * std::cos(a) + r * std::sin(a))));
    py = static_cast<int>(std::lround(circle->y + s * (4 * std::sin(a) - r * std::cos(a))));
  }
  // A point in the middle of the touch sector of event i.
  void sectorPoint(int i, float r, int& px, int& py) {
    const float a = (5 + (i + 0.5f) * 350.0f / events()) * static_cast<float>(M_PI) / 180;
    px = static_cast<int>(std::lround(circle->x + r * circle->scale * std::sin(a)));
    py = static_cast<int>(std::lround(circle->y - r * circle->scale * std::cos(a)));
  }
  singleGameViewReplay* replay() { return screen->getReplayView(); }
  void useFakeClock() {
    fakeMillis = 1000;
    replay()->setClockForTesting([this] { return fakeMillis; });
  }
};
AppHarness* SingleGameScreen::h = nullptr;
std::string SingleGameScreen::apiError;
}  // namespace

TEST_F(SingleGameScreen, ArrivalShowsTheWholeGameAsACircleWithTheFinalScore) {
  open(kTeam, kYear, kGame);
  h->saveFrame("single-normal");
  ASSERT_EQ(controller->getSubView(), 0);
  ASSERT_GT(events(), 60);
  EXPECT_FLOAT_EQ(circle->x, 512);
  EXPECT_FLOAT_EQ(circle->y, 359);
  EXPECT_EQ(circle->getMode(), gameCircleVis::modeAll);
  ASSERT_EQ(static_cast<int>(circle->getBarHeights().size()), events());
  for (int i = 0; i < events(); ++i) EXPECT_FLOAT_EQ(circle->getBarHeights()[i], circle->getBarHeight(i)) << i;
  EXPECT_EQ(data->awayRuns, 3);
  EXPECT_EQ(data->homeRuns, 0);
}
