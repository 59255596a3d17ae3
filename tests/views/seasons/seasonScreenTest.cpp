// The season screen in the running application (headless), its clubs served by a loopback server from our own
// fixture documents: the timeline, the cards carousel, the radar and the lists driven by real touches through
// the window and read back as pixels, the panel's texts and their room, and loading, error and RETRY.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Tweenzor.h"
#include "documentFetch.h"
#include "fixtureServer.h"
#include "fontManager.h"
#include "imageManager.h"
#include "loadingScreen.h"
#include "ofUtils.h"
#include "ofxKolmoScrollFlow.h"
#include "seasonLayout.h"
#include "selectASeason.h"
#include "selectASeasonData.h"
#include "selectASeasonViewCards.h"
#include "selectASeasonViewList.h"
#include "selectASeasonViewRadarChart.h"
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

bool haveData(const std::string& relative) {
  struct stat st;
  return stat((projectRoot() + "/bin/data/" + relative).c_str(), &st) == 0;
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

void pointFetchAt(const std::string& baseURL) {
  documentFetch::options o = documentFetch::defaultOptions();
  o.baseURL = baseURL;
  o.connectTimeoutSeconds = 2;
  o.maxTimeSeconds = 5;
  documentFetch::setOptions(o);
}

struct SeasonScreen : ::testing::Test {
  static AppHarness* h;
  static fixtureServer* server;
  zephlinController* controller = zephlinController::getInstance();
  selectASeasonData* data = selectASeasonData::getInstance();
  selectASeason* screen = nullptr;

  static void SetUpTestSuite() {
    if (h) return;
    ofSetClockSource([] { return monotonicMicros() + gExtraMicros; });
    server = new fixtureServer(SEASON_FIXTURES);
    pointFetchAt(server->baseURL());
    h = &AppHarness::start();
    h->frames(2);
  }

  void SetUp() override {
    if (!haveData("images/shared/cardBGHorizontal.png") || !haveData("fonts/LeagueSpartan/LeagueSpartan-Bold.otf"))
      GTEST_SKIP() << "the shipped images or fonts are not in bin/data";
    screen = static_cast<selectASeason*>(static_cast<testApp*>(h->app())->getViews()[1]);
    pointFetchAt(server->baseURL());
    pause();
  }

  // Opens a club afresh, as the team screen does, and waits for its first drawn frame.
  void open(const std::string& club) {
    controller->setViewSeasons(club);
    h->frames(1);
    ASSERT_TRUE(h->framesUntil([&] { return screen->getLoaded() && cards().isInitialised(); }, 600))
        << club << " did not load";
    settle();
  }

  // Lets the next touch up be far from the last one in time.
  void pause() { gExtraMicros += 700 * 1000; }
  void settle(int n = 30) { h->frames(n); }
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

  // Taps the timeline over season i.
  void scrubTo(int i) {
    const selectASeasonTimeline& t = screen->getTimeline();
    const int n = data->getNumSeasons();
    const float x = t.x + (i + 0.5f) * t.width / n;
    tap(static_cast<int>(x), static_cast<int>(t.y + t.height / 2));
    h->frames(2);
    ASSERT_EQ(data->getCurSeason(), i);
  }

  selectASeasonViewCards& cards() { return *screen->getCardsView(); }
  ofxKolmoScrollFlow& carousel() { return *cards().getCarousel(); }
  int colour() { return data->team.primaryColor; }
};
AppHarness* SeasonScreen::h = nullptr;
fixtureServer* SeasonScreen::server = nullptr;
}  // namespace

TEST_F(SeasonScreen, Frames) {
  open("DEMO");
  h->frames(1);
  h->saveFrame("seasons-cards");
  showSubView(1);
  h->frames(1);
  h->saveFrame("seasons-radar");
  showSubView(2);
  h->frames(1);
  h->saveFrame("seasons-list");
}
