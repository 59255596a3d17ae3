// Seeded random touches over every sub-view of the four screens, the main menu's two pages and the view menus,
// with real data of several eras from the real data API: taps, double taps, drags, flings, a second finger during
// a drag, stray releases, presses on and beyond the edges and quick sub-view switches. The touches may lead
// anywhere; each batch starts again at its own stop. After every batch the program must still draw the stop with
// a balanced matrix stack, and over several rounds of the same stops its resident memory must level off.
// Built with ZEPHLIN_SANITIZE=address,undefined any memory error or undefined behaviour ends the run.
// ZEPHLIN_TOUCH_SEED and ZEPHLIN_TOUCH_ACTIONS change the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "almanacServer.h"
#include "loadingScreen.h"
#include "mainMenu.h"
#include "ofGLES.h"
#include "ofUtils.h"
#include "selectAGame.h"
#include "selectASeason.h"
#include "selectATeam.h"
#include "showMainMenuButton.h"
#include "singleGame.h"
#include "testApp.h"
#include "zephlinController.h"

// The program keeps its views, menus and singletons for the whole run and never frees them: in a sanitizer
// build this test looks for memory errors, not for what is still held at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
uint64_t gExtraMicros = 0;
uint64_t monotonicMicros() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

unsigned envOr(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int glInteger(GLenum what) {
  GLint v = -1;
  glGetIntegerv(what, &v);
  return v;
}

// Where a batch starts: a level, the selection that reaches it, and why it is in the run.
struct Stop {
  const char* what;
  int view;
  std::string team;
  int year;
  std::string game;
};

const std::vector<Stop>& stops() {
  static const std::vector<Stop> list = {
      {"the team screen", 0, "", 0, ""},
      {"Chicago's seasons since 1876", 1, "CHN", 0, ""},
      {"Seattle's one season, 1969", 1, "SE1", 0, ""},
      {"Boston 2004, a season with divisions", 2, "BOS", 2004, ""},
      {"the last game of the 2004 World Series", 3, "BOS", 2004, "SLN200410270"},
      {"Boston's first game of 1975, without play-by-play", 3, "BOS", 1975, "BOS197504080"},
      {"a 19-inning game at Cleveland, 1992", 3, "BOS", 1992, "CLE199204110"},
  };
  return list;
}

class Journey {
 public:
  explicit Journey(AppHarness& harness, unsigned seed) : h(harness), rng(seed) {
    app = static_cast<testApp*>(h.app());
    controller = zephlinController::getInstance();
  }

  bool loaded(int view) {
    const std::vector<baseView*>& v = app->getViews();
    switch (view) {
      case 0: return static_cast<selectATeam*>(v[0])->getLoaded();
      case 1: return static_cast<selectASeason*>(v[1])->getLoaded();
      case 2: return static_cast<selectAGame*>(v[2])->getLoaded();
      case 3: return static_cast<singleGame*>(v[3])->getLoaded();
      default: return false;
    }
  }
  bool settled() {
    return !controller->isShowingMainMenu() && !controller->getViewChanged(false) &&
           !controller->getSubViewChanged(false) && loaded(controller->getCurView());
  }
  // Waits for the requested view to load and show; false (with the reason) when it does not within the limit or
  // its load failed (the loading view refreshes the error page's flag on its first update).
  ::testing::AssertionResult waitShown(const std::string& what) {
    int waited = 0;
    if (h.framesUntil([&] { return settled() || (++waited > 2 && loadingScreen::getInstance()->isShowingError()); },
                      3000) &&
        settled())
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " did not load and show"
                                         << (loadingScreen::getInstance()->isShowingError() ? ": its load failed" : "")
                                         << " (view " << controller->getCurView() << ", team "
                                         << controller->getTeamID() << ", year " << controller->getYear() << ", game "
                                         << controller->getGameID() << ")";
  }

  // Arrives at a stop the way a user would have: through the levels above it, each loaded in turn, starting
  // below the deepest level already showing the stop's club and season.
  ::testing::AssertionResult arrive(const Stop& s) {
    controller->hideMainMenu();
    h.frames(1);
    if (s.view == 0) {
      controller->goBackToView(0);
      return waitShown(s.what);
    }
    const int cur = controller->getCurView();
    const bool sameTeam = settled() && cur >= 1 && controller->getTeamID() == s.team;
    const bool sameSeason = sameTeam && cur >= 2 && controller->getYear() == s.year;
    ::testing::AssertionResult r = ::testing::AssertionSuccess();
    if (!sameTeam || s.view == 1) {
      controller->setViewSeasons(s.team);
      r = waitShown(std::string(s.what) + ": the seasons");
      if (!r || s.view == 1) return r;
    }
    if (!sameSeason || s.view == 2) {
      controller->setViewGames(s.team, s.year);
      r = waitShown(std::string(s.what) + ": the games");
      if (!r || s.view == 2) return r;
    }
    controller->setViewSingleGame(s.team, s.year, s.game);
    return waitShown(s.what);
  }
  bool at(const Stop& s) {
    if (controller->getCurView() != s.view || !settled()) return false;
    if (s.view >= 1 && controller->getTeamID() != s.team) return false;
    if (s.view >= 2 && controller->getYear() != s.year) return false;
    return s.view < 3 || controller->getGameID() == s.game;
  }

  viewMenu* currentViewMenu() {
    const std::vector<baseView*>& v = app->getViews();
    switch (controller->getCurView()) {
      case 0: return &static_cast<selectATeam*>(v[0])->getViewMenu();
      case 1: return &static_cast<selectASeason*>(v[1])->getViewMenu();
      case 2: return &static_cast<selectAGame*>(v[2])->getViewMenu();
      case 3: return &static_cast<singleGame*>(v[3])->getViewMenu();
      default: return nullptr;
    }
  }

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  // Mostly on the screen, sometimes on its very edges, and now and then beyond them: a touch panel reports
  // what it reports.
  int px() {
    switch (pick(0, 19)) {
      case 0: return pick(0, 1) ? 0 : 1023;
      case 1: return pick(1024, 1100);
      case 2: return pick(0, 3) ? pick(0, 1023) : 65535 - pick(0, 20);
      default: return pick(0, 1023);
    }
  }
  int py() {
    switch (pick(0, 19)) {
      case 0: return pick(0, 1) ? 0 : 767;
      case 1: return pick(768, 850);
      case 2: return pick(0, 3) ? pick(0, 767) : 65535 - pick(0, 20);
      default: return pick(0, 767);
    }
  }
  // A point in or just around a rectangle, its edges as likely as its middle.
  void near(int x, int y, int w, int hgt, int& tx, int& ty) {
    tx = x + pick(-3, w + 3);
    ty = y + pick(-3, hgt + 3);
  }

  void tapViewMenu() {
    viewMenu* m = currentViewMenu();
    if (!m || m->getButtons().empty()) return;
    const ofRectangle r = m->getButtons().at(pick(0, static_cast<int>(m->getButtons().size()) - 1)).getRect();
    int x, y;
    near(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height), x, y);
    h.tap(x, y);
  }

  // Opens the menu with the logo in the corner, then taps one to three of the buttons of whichever page shows
  // (ABOUT leads to the about page, whose BACK leads back), each hit near its edges as often as in its middle.
  void useMainMenu() {
    if (!controller->isShowingMainMenu()) {
      const ofRectangle r = app->getMenuButton().getRect();
      int x, y;
      near(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height), x, y);
      h.tap(x, y);
      h.frames(1);
      if (!controller->isShowingMainMenu()) return;
      ++menuOpenings;
    }
    mainMenu& menu = app->getMainMenu();
    for (int n = pick(1, 3); n > 0 && controller->isShowingMainMenu(); --n) {
      const bool about = menu.getPage() == mainMenu::aboutPage;
      if (about) ++aboutPages;
      const std::vector<mainMenuButton*>& page = menu.getPageButtons();
      const mainMenuButton* b = about ? menu.getAboutBackButton() : page.at(pick(0, static_cast<int>(page.size()) - 1));
      int x, y;
      near(b->getX(), b->getY(), b->getWidth(), b->getHeight(), x, y);
      h.tap(x, y);
      h.frames(pick(0, 2));
    }
  }

  // One of the screen's own text buttons (VIEW SEASON, VIEW GAME, BACK), near its edges as often as inside.
  void tapScreenButton() {
    const std::vector<baseView*>& v = app->getViews();
    std::vector<selectButton*> buttons;
    switch (controller->getCurView()) {
      case 1:
        buttons = {&static_cast<selectASeason*>(v[1])->getViewButton(),
                   &static_cast<selectASeason*>(v[1])->getBackButton()};
        break;
      case 2:
        buttons = {&static_cast<selectAGame*>(v[2])->getViewGameButton(),
                   &static_cast<selectAGame*>(v[2])->getBackButton()};
        break;
      case 3: buttons = {&static_cast<singleGame*>(v[3])->getBackButton()}; break;
      default: h.tap(pick(100, 924), pick(100, 600)); return;  // the team cards and circles take taps anywhere
    }
    const selectButton* b = buttons.at(pick(0, static_cast<int>(buttons.size()) - 1));
    int x, y;
    near(b->getX(), b->getY(), b->getWidth(), b->getHeight(), x, y);
    h.tap(x, y);
  }

  void act() {
    // Now and then far apart in time, else quick enough to make double taps.
    if (pick(0, 2) == 0) gExtraMicros += static_cast<uint64_t>(pick(0, 900)) * 1000;
    switch (pick(0, 15)) {
      case 0:
      case 1:
      case 2: h.tap(px(), py(), pick(0, 19) == 0 ? 1 : 0); break;
      case 3: {
        const int x = px(), y = py();
        h.tap(x, y);
        h.tap(x + pick(-5, 5), y + pick(-5, 5));
        break;
      }
      case 4: h.drag(px(), py(), px(), py(), pick(3, 12)); break;
      case 5: {
        // A fling: far and fast, then time for the carousel or the bubbles to coast.
        const int y = pick(100, 640);
        const bool right = pick(0, 1);
        h.drag(right ? pick(0, 300) : pick(700, 1023), y, right ? pick(700, 1023) : pick(0, 300), y + pick(-30, 30),
               pick(1, 2));
        h.frames(pick(0, 20));
        break;
      }
      case 6: {
        // A second finger lands, wanders and lifts while the first one drags.
        h.press(px(), py());
        h.frames(1);
        h.move(px(), py());
        h.press(px(), py(), 1);
        h.frames(1);
        for (int m = pick(1, 4); m > 0; --m) {
          h.move(px(), py(), pick(0, 1));
          if (pick(0, 1)) h.frames(1);
        }
        if (pick(0, 3)) h.release(px(), py(), 1);
        h.move(px(), py());
        h.frames(1);
        h.release(px(), py());
        break;
      }
      case 7: {
        // Press, wander, maybe never lift before the next action.
        h.press(px(), py());
        h.frames(1);
        for (int m = pick(0, 6); m > 0; --m) {
          h.move(px(), py());
          if (pick(0, 1)) h.frames(1);
        }
        if (pick(0, 4)) h.release(px(), py());
        break;
      }
      case 8:
        // A release with no press, or a move with nothing held, from either finger.
        if (pick(0, 1))
          h.release(px(), py(), pick(0, 1));
        else
          h.move(px(), py(), pick(0, 1), false);
        break;
      case 9:
      case 10: tapViewMenu(); break;
      case 11: {
        // Quick sub-view switches: taps on the icons with hardly a frame between them.
        for (int n = pick(2, 4); n > 0; --n) {
          tapViewMenu();
          h.frames(pick(0, 1));
        }
        ++quickSwitches;
        break;
      }
      case 12: useMainMenu(); break;
      case 13: tapScreenButton(); break;
      default: h.frames(pick(1, 12)); break;  // let tweens run out
    }
    h.frames(pick(0, 1));
    ++actions;
  }

  AppHarness& h;
  std::mt19937 rng;
  testApp* app = nullptr;
  zephlinController* controller = nullptr;
  int actions = 0, menuOpenings = 0, aboutPages = 0, quickSwitches = 0;
};

// The share of sampled pixels of the content area (inside the border, above the menu logo) that differ from the
// plain background: what the view drew.
double drawnShare(const Pixels& f, const Pixels& background) {
  int differs = 0, all = 0;
  for (int y = 20; y < 680; y += 6)
    for (int x = 20; x < 1004; x += 6, ++all) {
      const Rgba a = f.at(x, y), b = background.at(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++differs;
    }
  return static_cast<double>(differs) / all;
}
}  // namespace

TEST(JourneyRandomTouches, EveryScreenKeepsDrawingAndMemoryLevelsOff) {
  static almanacServer api;
  ASSERT_TRUE(api.start()) << "no data API: " << api.error();
  api.pointLoaders();
  ofSetClockSource([] { return monotonicMicros() + gExtraMicros; });
  AppHarness& h = AppHarness::start();
  h.frames(2);

  const unsigned seed = envOr("ZEPHLIN_TOUCH_SEED", 20261216u);
  const unsigned total = envOr("ZEPHLIN_TOUCH_ACTIONS", static_cast<unsigned>(ZEPHLIN_TOUCH_ACTIONS_DEFAULT));
  // One warm-up round, then the rounds whose memory is compared.
  const int rounds = 4;
  const int batches = rounds * static_cast<int>(stops().size()) * 3;
  std::printf("journey random touches: seed %u, %u actions in %d batches (ZEPHLIN_TOUCH_SEED, ZEPHLIN_TOUCH_ACTIONS)\n",
              seed, total, batches);
  Journey j(h, seed);
  zephlinController* controller = j.controller;
  ASSERT_TRUE(j.waitShown("the team screen at start"));

  // The frame drawn while a view change is pending holds only the background and the border.
  controller->goBackToView(0);
  h.frames(1);
  const Pixels background = h.frame();
  ASSERT_TRUE(j.waitShown("the team screen"));
  const int modelview = glInteger(GL_MODELVIEW_STACK_DEPTH), projection = glInteger(GL_PROJECTION_STACK_DEPTH);

  int batch = 0;
  std::vector<double> rss;
  // How often the touches themselves led to each screen.
  std::vector<int> touchedInto(4, 0);
  for (int round = 0; round < rounds; ++round) {
    for (const Stop& stop : stops()) {
      for (int sub = 0; sub < 3; ++sub) {
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ", " << stop.what << ", sub-view " << sub << " (seed " << seed << ")");
        h.setCapture(false);
        if (!j.at(stop)) {
          ASSERT_TRUE(j.arrive(stop));
        }
        controller->setSubView(sub);
        ASSERT_TRUE(j.waitShown(stop.what));
        const int inBatch = static_cast<int>(total * (batch + 1) / batches - total * batch / batches);
        ++batch;
        for (int a = 0; a < inBatch; ++a) {
          const int before = controller->getCurView();
          j.act();
          const int after = controller->getCurView();
          if (after != before && after >= 0 && after < 4) ++touchedInto[after];
        }

        // Back on the stop's sub-view: the program still answers and draws it.
        if (!j.at(stop)) {
          ASSERT_TRUE(j.arrive(stop));
        }
        controller->setSubView(sub);
        ASSERT_TRUE(j.waitShown(stop.what));
        const int framesBefore = h.frameCount();
        h.frames(12);
        h.setCapture(true);
        h.frames(1);
        ASSERT_EQ(h.frameCount(), framesBefore + 13) << "the window stopped presenting frames";
        const double drawn = drawnShare(h.frame(), background);
        if (drawn < 0.03) h.saveFrame("journey-random-touches-failed");
        ASSERT_GT(drawn, 0.03) << "the screen shows little besides the background";
        ASSERT_EQ(glInteger(GL_MODELVIEW_STACK_DEPTH), modelview) << "a draw left the model-view stack unbalanced";
        ASSERT_EQ(glInteger(GL_PROJECTION_STACK_DEPTH), projection) << "a draw left the projection stack unbalanced";
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      }
    }
    rss.push_back(residentMiB());
    std::printf(
        "  round %d: %d actions so far, resident %.1f MiB, %d menu openings, %d about pages, %d quick switches\n",
        round, j.actions, rss.back(), j.menuOpenings, j.aboutPages, j.quickSwitches);
  }
  h.saveFrame("journey-random-touches-end");

  // Memory over the same stops levels off: the last round within a generous margin of the warm-up round, and
  // not every round above the one before it by more than allocator noise.
  EXPECT_LT(rss.back(), rss.front() + 96.0)
      << "resident memory grew from " << rss.front() << " to " << rss.back() << " MiB";
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed blocks in its quarantine (256 MiB) before it reuses them, so the resident set
  // climbs round after round whatever the program frees; the ceiling above still bounds the whole run.
  const double roundNoise = 24.0;
#else
  const double roundNoise = 4.0;
#endif
  bool everyRoundGrew = true;
  for (size_t i = 1; i < rss.size(); ++i) everyRoundGrew = everyRoundGrew && rss[i] > rss[i - 1] + roundNoise;
  EXPECT_FALSE(everyRoundGrew) << "resident memory grew by more than " << roundNoise << " MiB in every round";
  std::printf("  touches led to the teams %d times, the seasons %d, the games %d, a single game %d\n", touchedInto[0],
              touchedInto[1], touchedInto[2], touchedInto[3]);
  EXPECT_GT(j.menuOpenings, 0);
  EXPECT_GT(touchedInto[0] + touchedInto[1] + touchedInto[2] + touchedInto[3], 0)
      << "the touches never led to another screen";
}
