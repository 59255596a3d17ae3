// Every level's load in the running application (headless) with one fault between the loaders and the real
// data API at a time: the connection-error page must come within the download limit, the level must never
// show as loaded meanwhile, and RETRY after the fault is gone must load and draw the right data. Also: of two
// loads one after the other, the newest wins.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AppHarness.h"
#include "almanacServer.h"
#include "waitLimit.h"
#include "documentFetch.h"
#include "faultProxy.h"
#include "loadingScreen.h"
#include "ofUtils.h"
#include "selectAGame.h"
#include "selectAGameData.h"
#include "selectASeason.h"
#include "selectASeasonData.h"
#include "singleGame.h"
#include "singleGameData.h"
#include "testApp.h"
#include "zephlinController.h"

// The program keeps its views and singletons for the whole run: a sanitizer build looks for memory errors only.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {
using steady = std::chrono::steady_clock;

uint64_t gExtraMicros = 0;
uint64_t monotonicMicros() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(steady::now().time_since_epoch()).count());
}

const Rgba kBlack{0, 0, 0, 255};
// The loaders give up on a transfer after this; a fault must show as the error page soon after the fault has
// read the request. The margin is for a busy machine: a loader without the limit still never gets there, since
// a silent fault holds the connection for good and a slow one answers after the limit.
const int kLimitSeconds = 2;
const int kMarginMillis = 10000;
// For the request to reach the fault: threads that a busy machine seldom runs.
const int kReachMillis = 20000;

// A wait for an event, its limit scaled for this build (a sanitizer build of the almanac renders slowly).
int scaled(int millis) { return millis * waitLimit::scale(); }

enum class level { seasons, games, singleGame };

const char* levelName(level l) {
  switch (l) {
    case level::seasons: return "seasons";
    case level::games: return "games";
    case level::singleGame: return "singleGame";
  }
  return "";
}

struct LoadFaults : ::testing::Test {
  static AppHarness* h;
  static almanacServer* api;
  static faultProxy* proxy;
  zephlinController* controller = zephlinController::getInstance();
  loadingScreen* loading = loadingScreen::getInstance();

  static void SetUpTestSuite() {
    if (h) return;
    ofSetClockSource([] { return monotonicMicros() + gExtraMicros; });
    h = &AppHarness::start();
    h->frames(2);
    api = new almanacServer();
    // The almanac renders a document on its first request; that first time is no part of any case.
    if (api->start())
      for (const char* name : {"NYA.xml", "BOS.xml", "BOS2004.xml", "NYA2004.xml", "SLN200410270.xml"})
        api->fetch(name);
  }
  static void TearDownTestSuite() {
    delete proxy;
    proxy = nullptr;
    api->stop();
  }

  void SetUp() override {
    ASSERT_TRUE(api->start()) << "no data API: " << api->error();
    if (!proxy) proxy = new faultProxy(api->baseURL(), (kLimitSeconds + 1) * 1000);
    ASSERT_TRUE(proxy->setMode(faultProxy::mode::pass));
    pointLoadersAt(proxy->baseURL());
  }

  // The short limit while a fault is on; the loads after it get the program's own, scaled for this build,
  // since a sanitizer build of the almanac on a busy machine may take longer than the short one to render a
  // document.
  static void pointLoadersAt(const std::string& url, bool shortLimit = true) {
    documentFetch::options o = documentFetch::defaultOptions();
    o.baseURL = url;
    if (shortLimit) {
      o.connectTimeoutSeconds = 1;
      o.maxTimeSeconds = kLimitSeconds;
    } else {
      o.connectTimeoutSeconds = static_cast<int>(waitLimit::seconds(o.connectTimeoutSeconds).count());
      o.maxTimeSeconds = static_cast<int>(waitLimit::seconds(o.maxTimeSeconds).count());
    }
    documentFetch::setOptions(o);
  }

  testApp* app() { return static_cast<testApp*>(h->app()); }
  selectASeason* seasonScreen() { return static_cast<selectASeason*>(app()->getViews()[1]); }
  selectAGame* gameScreen() { return static_cast<selectAGame*>(app()->getViews()[2]); }
  singleGame* singleScreen() { return static_cast<singleGame*>(app()->getViews()[3]); }

  void request(level l, const std::string& team = "") {
    switch (l) {
      case level::seasons: controller->setViewSeasons(team.empty() ? "NYA" : team); break;
      case level::games: controller->setViewGames(team.empty() ? "BOS" : team, 2004); break;
      case level::singleGame: controller->setViewSingleGame("BOS", 2004, "SLN200410270"); break;
    }
  }

  bool loaded(level l) {
    switch (l) {
      case level::seasons: return seasonScreen()->getLoaded();
      case level::games: return gameScreen()->getLoaded();
      case level::singleGame: return singleScreen()->getLoaded();
    }
    return false;
  }

  // The records the level's screen shows, checked against what the almanac serves for the request.
  void expectRightData(level l, const std::string& team = "") {
    switch (l) {
      case level::seasons: {
        selectASeasonData* d = selectASeasonData::getInstance();
        const bool yankees = team.empty() || team == "NYA";
        EXPECT_EQ(controller->getTeamID(), yankees ? "NYA" : team);
        EXPECT_EQ(d->team.name, yankees ? "YANKEES" : "RED SOX");
        EXPECT_GT(d->getNumSeasons(), 100);
        break;
      }
      case level::games: {
        selectAGameData* d = selectAGameData::getInstance();
        EXPECT_EQ(d->team.teamID, team.empty() ? "BOS" : team);
        EXPECT_EQ(d->year, 2004);
        EXPECT_GT(d->getNumGames(), 160);
        break;
      }
      case level::singleGame: {
        singleGameData* d = singleGameData::getInstance();
        EXPECT_EQ(controller->getGameID(), "SLN200410270");
        EXPECT_EQ(d->away.teamID, "BOS");
        EXPECT_EQ(d->awayRuns, 3);
        EXPECT_EQ(d->homeRuns, 0);
        EXPECT_GT(d->getTotalReplayEvents(), 60);
        break;
      }
    }
  }

  // Frames one at a time until done holds or the time is up; every frame first runs check.
  bool framesWithin(
      int millis, const std::function<bool()>& done, const std::function<void()>& check = [] {}) {
    return framesUntil(steady::now() + std::chrono::milliseconds(millis), done, check);
  }
  bool framesUntil(
      steady::time_point end, const std::function<bool()>& done, const std::function<void()>& check = [] {}) {
    do {
      h->frames(1);
      check();
      if (done()) return true;
    } while (steady::now() < end);
    return false;
  }

  // At least n requests read, and the answer to every one read is over.
  bool allAnswered(int n) { return proxy->requests() >= n && proxy->answered() >= proxy->requests(); }

  // After a request at asked: the fault reads request number before + 1 (unless it refuses connections, when
  // nothing reaches it), and from that moment the error page comes within the loaders' limit and the margin.
  // The error page may come first when a busy machine runs the fault late: the loader's limit ran out meanwhile.
  ::testing::AssertionResult errorPageAfterTheFault(
      int before, bool reachesTheFault, steady::time_point asked, const std::function<void()>& check = [] {}) {
    steady::time_point shown{};
    auto watch = [&] {
      check();
      if (shown == steady::time_point{} && loading->isShowingError()) shown = steady::now();
    };
    steady::time_point from = asked;
    if (reachesTheFault) {
      if (!framesWithin(
              scaled(kReachMillis), [&] { return proxy->requests() > before; }, watch))
        return ::testing::AssertionFailure() << "the request never reached the fault within " << scaled(kReachMillis)
                                             << " ms (is the loader pointed at the proxy?)";
      from = proxy->requestReadAt(before + 1);
    }
    const steady::time_point end =
        from + std::chrono::seconds(kLimitSeconds) + std::chrono::milliseconds(scaled(kMarginMillis));
    if (!framesUntil(
            end, [&] { return shown != steady::time_point{}; }, watch))
      return ::testing::AssertionFailure()
             << "no error page " << std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - from).count()
             << " ms after the " << (reachesTheFault ? "fault read the request" : "request")
             << ": the loader does not give up at its limit of " << kLimitSeconds << " s";
    return ::testing::AssertionSuccess();
  }

  void tap(int x, int y) {
    gExtraMicros += 700 * 1000;
    h->tap(x, y);
  }
  void tapRetry() {
    pointLoadersAt(documentFetch::getOptions().baseURL, false);
    selectButton& r = loading->getRetryButton();
    tap(r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2);
  }

  // The connection-error page as the user sees it: its two lines in the middle and RETRY under them.
  void expectErrorPageDrawn() {
    h->frames(2);
    const Pixels& f = h->frame();
    selectButton& r = loading->getRetryButton();
    EXPECT_GT(f.share(r.getX(), r.getY(), r.getWidth(), r.getHeight(), kBlack, 60), 0.03) << "RETRY";
    EXPECT_GT(f.share(150, 384, 724, 60, kBlack, 60), 0.01) << "the message";
    EXPECT_LT(f.share(915, 690, 80, 30, kBlack, 60), 0.001) << "no BACK of a loaded screen";
  }
  // A loaded level draws its own screen: BACK at the bottom right, no RETRY.
  void expectLevelDrawn() {
    h->frames(5);
    const Pixels& f = h->frame();
    EXPECT_GT(f.share(915, 690, 80, 30, kBlack, 60), 0.03) << "BACK";
    EXPECT_FALSE(loading->isShowingError());
  }
};
AppHarness* LoadFaults::h = nullptr;
almanacServer* LoadFaults::api = nullptr;
faultProxy* LoadFaults::proxy = nullptr;

using faultCase = std::tuple<level, faultProxy::mode>;

struct LoadFault : LoadFaults, ::testing::WithParamInterface<faultCase> {};

TEST_P(LoadFault, ShowsTheErrorPageWithinTheLimitAndRetryLoadsTheLevel) {
  const level l = std::get<0>(GetParam());
  const faultProxy::mode fault = std::get<1>(GetParam());
  ASSERT_TRUE(proxy->setMode(fault));
  const int requestsBefore = proxy->requests();
  const int framesBefore = h->frameCount();
  const steady::time_point asked = steady::now();
  request(l);

  bool everLoaded = false;
  std::set<int> spinner;
  const ::testing::AssertionResult error =
      errorPageAfterTheFault(requestsBefore, fault != faultProxy::mode::refuse, asked, [&] {
        everLoaded = everLoaded || loaded(l);
        if (!loading->isShowingError()) spinner.insert(loading->getLitSegment());
      });
  EXPECT_FALSE(everLoaded) << "the screen showed as loaded with whatever the fault left";
  ASSERT_TRUE(error);
  // A fault that holds the transfer to the limit must not hold the frames: the spinner keeps turning.
  EXPECT_GT(h->frameCount(), framesBefore);
  if (fault == faultProxy::mode::silent || fault == faultProxy::mode::slow) {
    EXPECT_GT(spinner.size(), 3u) << "the app stopped drawing while the load ran";
  }
  if (fault == faultProxy::mode::refuse) {
    EXPECT_EQ(proxy->requests(), requestsBefore) << "nothing should have reached a closed port";
  }
  expectErrorPageDrawn();
  EXPECT_FALSE(loaded(l));
  h->saveFrame(std::string("faults-") + levelName(l) + "-" + faultProxy::modeName(fault));

  ASSERT_TRUE(proxy->setMode(faultProxy::mode::pass));
  tapRetry();
  ASSERT_TRUE(framesWithin(scaled(15000), [&] { return loaded(l); })) << "RETRY did not load the level";
  expectRightData(l);
  expectLevelDrawn();
}

const level kLevels[] = {level::seasons, level::games, level::singleGame};
const faultProxy::mode kFaults[] = {
    faultProxy::mode::refuse,       faultProxy::mode::silent,     faultProxy::mode::status500,
    faultProxy::mode::status404,    faultProxy::mode::slow,       faultProxy::mode::cutMidDocument,
    faultProxy::mode::truncatedXml, faultProxy::mode::foreignXml, faultProxy::mode::html,
};

INSTANTIATE_TEST_SUITE_P(EveryLevel, LoadFault,
                         ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<faultCase>& info) {
                           return std::string(levelName(std::get<0>(info.param))) + "_" +
                                  faultProxy::modeName(std::get<1>(info.param));
                         });

// The data API itself stopped (not the proxy): connections are taken by the kernel and never answered.
TEST_F(LoadFaults, AFrozenDataAPIShowsTheErrorPageAndRetryLoadsOnceItRunsAgain) {
  pointLoadersAt(api->baseURL());
  api->freeze();
  const steady::time_point asked = steady::now();
  request(level::seasons);
  bool everLoaded = false;
  const ::testing::AssertionResult error =
      errorPageAfterTheFault(0, false, asked, [&] { everLoaded = everLoaded || loaded(level::seasons); });
  api->thaw();
  EXPECT_FALSE(everLoaded);
  ASSERT_TRUE(error);
  expectErrorPageDrawn();
  tapRetry();
  ASSERT_TRUE(framesWithin(scaled(15000), [&] { return loaded(level::seasons); }));
  expectRightData(level::seasons);
  expectLevelDrawn();
}

// RETRY while the fault is still there asks again and comes back to the error page; the next one loads.
TEST_F(LoadFaults, RetryWhileTheFaultLastsShowsTheErrorPageAgain) {
  ASSERT_TRUE(proxy->setMode(faultProxy::mode::status500));
  const int first = proxy->requests();
  request(level::games);
  ASSERT_TRUE(errorPageAfterTheFault(first, true, steady::now()));
  const int before = proxy->requests();
  selectButton& r = loading->getRetryButton();
  tap(r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2);
  // The answer can come back within the frame that asks, so the spinner between may never be drawn.
  ASSERT_TRUE(framesWithin(scaled(kReachMillis), [&] { return proxy->requests() > before; })) << "RETRY asked nothing";
  // The answer is over before the page is looked at: the error page of the first request still shows till then.
  ASSERT_TRUE(framesWithin(scaled(kReachMillis), [&] { return allAnswered(before + 1); }));
  ASSERT_TRUE(framesWithin(scaled(kMarginMillis), [&] { return loading->isShowingError(); }));
  h->frames(3);
  EXPECT_EQ(proxy->requests(), before + 1);
  EXPECT_FALSE(loaded(level::games));
  expectErrorPageDrawn();

  ASSERT_TRUE(proxy->setMode(faultProxy::mode::pass));
  tapRetry();
  ASSERT_TRUE(framesWithin(scaled(15000), [&] { return loaded(level::games); }));
  expectRightData(level::games);
}

// A load asked for while another is still under way: the later one is what the screen shows, and the earlier
// one's late answer changes nothing.
TEST_F(LoadFaults, TheNewestOfTwoLoadsWins) {
  pointLoadersAt(proxy->baseURL(), false);
  for (level l : {level::seasons, level::games}) {
    SCOPED_TRACE(levelName(l));
    // Late, but within the limit: the old answer does arrive.
    proxy->setSlowMillis(1200);
    ASSERT_TRUE(proxy->setMode(faultProxy::mode::slow));
    const int before = proxy->requests();
    request(l, "NYA");
    ASSERT_TRUE(framesWithin(scaled(kReachMillis), [&] { return proxy->requests() > before; }))
        << "the first load never asked";
    ASSERT_TRUE(proxy->setMode(faultProxy::mode::pass));
    request(l, "BOS");
    auto showsBoston = [&] {
      if (!loaded(l)) return;
      const std::string shown = l == level::seasons ? selectASeasonData::getInstance()->team.name
                                                    : selectAGameData::getInstance()->team.teamID;
      ASSERT_EQ(shown, l == level::seasons ? "RED SOX" : "BOS") << "the older load reached the screen";
    };
    ASSERT_TRUE(framesWithin(
        scaled(10000), [&] { return loaded(l); }, showsBoston));
    // Past the moment the first answer came in, and a few frames more for the loader to take it.
    ASSERT_TRUE(framesWithin(
        scaled(kReachMillis), [&] { return allAnswered(before + 2); }, showsBoston))
        << "the first load's late answer was never sent";
    for (int i = 0; i < 10; ++i) {
      h->frames(1);
      showsBoston();
    }
    EXPECT_TRUE(loaded(l));
    EXPECT_FALSE(loading->isShowingError());
    expectRightData(l, "BOS");
    EXPECT_GE(proxy->requests(), before + 2);
  }
  proxy->setSlowMillis((kLimitSeconds + 1) * 1000);
}
}  // namespace
