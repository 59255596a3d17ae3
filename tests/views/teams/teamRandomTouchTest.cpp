// Random touches, drags and double taps (2000 under the sanitizers, 500 in the plain build), from the first
// finger and now and then a second, across the carousel, the grid, the map and the view menu of the team screen.
// The program must still run and draw the team screen at the end. Built with ZEPHLIN_SANITIZE=address,undefined
// it also proves that no touch sequence reads or writes outside the cards, the carousel or the team list.
// ZEPHLIN_TOUCH_SEED and ZEPHLIN_TOUCH_ACTIONS change the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "AppHarness.h"
#include "ofUtils.h"
#include "selectATeam.h"
#include "selectATeamData.h"
#include "selectATeamViewCards.h"
#include "teamCards.h"
#include "testApp.h"
#include "zephlinController.h"

// The program keeps its views, menus and singletons for the whole run and never frees them: in a sanitizer
// build this test looks for memory errors, not for what is still held at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
unsigned envOr(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}
}  // namespace

TEST(TeamScreenRandomTouches, ThousandsOfTouchesLeaveTheScreenRunningAndDrawing) {
  struct stat st;
  if (stat((projectRoot() + "/bin/data/images/selectATeam/map.png").c_str(), &st) != 0)
    GTEST_SKIP() << "the shipped images are not in bin/data";
  AppHarness& h = AppHarness::start();
  h.frames(2);
  zephlinController* controller = zephlinController::getInstance();
  selectATeam* screen = static_cast<selectATeam*>(static_cast<testApp*>(h.app())->getViews()[0]);
  ASSERT_TRUE(h.framesUntil([&] { return screen->getLoaded(); }, 600));
  h.setCapture(false);

  const unsigned seed = envOr("ZEPHLIN_TOUCH_SEED", 20240611u);
  const unsigned actions = envOr("ZEPHLIN_TOUCH_ACTIONS", static_cast<unsigned>(ZEPHLIN_TOUCH_ACTIONS_DEFAULT));
  std::printf("random touches: seed %u, %u actions\n", seed, actions);
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Mostly on the screen, sometimes on its very edges and a little beyond them.
  auto px = [&] { return pick(0, 9) == 0 ? pick(-20, 1043) : pick(0, 1023); };
  auto py = [&] { return pick(0, 9) == 0 ? pick(-20, 787) : pick(0, 767); };
  auto clampX = [](int v) { return v < 0 ? 0 : (v > 1023 ? 1023 : v); };
  auto clampY = [](int v) { return v < 0 ? 0 : (v > 767 ? 767 : v); };
  int opened = 0, switched = 0, doubleTaps = 0;

  for (unsigned a = 0; a < actions; ++a) {
    // Now and then far apart in time, else quick enough to make double taps.
    if (pick(0, 2) == 0) h.skipTime(pick(0, 900));
    const int finger = pick(0, 19) == 0 ? 1 : 0;
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2: h.tap(clampX(px()), clampY(py()), finger); break;
      case 3: {
        const int x = clampX(px()), y = clampY(py());
        h.tap(x, y);
        h.tap(clampX(x + pick(-5, 5)), y);
        ++doubleTaps;
        break;
      }
      case 4:
      case 5: h.drag(clampX(px()), clampY(py()), clampX(px()), clampY(py()), pick(1, 12)); break;
      case 6: {
        // A view-menu icon, hit near its edges as often as in its middle.
        auto& buttons = screen->getViewMenu().getButtons();
        const ofRectangle r = buttons.at(pick(0, static_cast<int>(buttons.size()) - 1)).getRect();
        h.tap(static_cast<int>(r.x) + pick(-3, static_cast<int>(r.width) + 3),
              static_cast<int>(r.y) + pick(-3, static_cast<int>(r.height) + 3));
        ++switched;
        break;
      }
      case 7: {
        // Press, wander, maybe lift elsewhere, maybe never lift before the next action.
        h.press(clampX(px()), clampY(py()), finger);
        h.frames(1);
        for (int m = pick(0, 6); m > 0; --m) {
          h.move(clampX(px()), clampY(py()), finger);
          if (pick(0, 1)) h.frames(1);
        }
        if (pick(0, 4)) h.release(clampX(px()), clampY(py()), finger);
        break;
      }
      case 8: {
        // Release with no press, or a move with no press.
        if (pick(0, 1))
          h.release(clampX(px()), clampY(py()));
        else
          h.move(clampX(px()), clampY(py()), 0, false);
        break;
      }
      default: h.frames(pick(1, 12)); break;  // let tweens run out
    }
    h.frames(pick(0, 2));
    if (controller->getCurView() != 0) {
      // A team was opened: the season screen is not part of this run; step back to the teams.
      ++opened;
      controller->goBackToView(0);
      h.frames(pick(1, 3));
    }
    if (a % 500 == 499)
      std::printf("  %u actions, %d teams opened, %d menu taps, %d double taps\n", a + 1, opened, switched, doubleTaps);
  }

  // Still the team screen, still drawing every sub-view (with the main menu closed, should a tap have opened it).
  h.setCapture(true);
  controller->hideMainMenu();
  for (int id = 0; id < 3; ++id) {
    controller->setSubView(id);
    h.frames(40);
    ASSERT_EQ(controller->getCurView(), 0);
    const Pixels& f = h.frame();
    h.saveFrame("teams-random-touches-" + std::to_string(id));
    // The paper background is light; cards and circles in team colours are not.
    int dark = 0, all = 0;
    for (int y = 20; y < 620; y += 4)
      for (int x = 20; x < 1004; x += 4, ++all) {
        const Rgba c = f.at(x, y);
        if (c.r + c.g + c.b < 3 * 150) ++dark;
      }
    EXPECT_GT(dark, all / 30) << "sub-view " << id << " shows no team";
  }
  EXPECT_EQ(teamCards::getInstance()->cards.size(), selectATeamData::getInstance()->teams.size());
  EXPECT_GT(opened, 0) << "random taps never opened a team: the run did not reach the cards";
}
