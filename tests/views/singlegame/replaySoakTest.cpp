// The replay of a 19-inning game run through many games' worth of events on a fake clock: the resident set and
// the live tweens must stay flat once warmed up, so that a replay left playing for hours does not grow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "Tweenzor.h"
#include "almanacServer.h"
#include "singleGame.h"
#include "singleGameData.h"
#include "singleGameViewReplay.h"
#include "testApp.h"
#include "zephlinController.h"

// A small quarantine: freed blocks come back into use soon, so a sanitizer build's resident set can level off.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:quarantine_size_mb=4"; }

namespace {
long residentKiB() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(replaySoak, manyGamesOfReplayKeepTheResidentSetAndTheTweensFlat) {
  // The software rasteriser's threads queue whole frames, as many as the machine's load lets pile up, and their
  // memory swamps the program's own; drawn on the main thread it stays put.
  setenv("LP_NUM_THREADS", "0", 0);
  static almanacServer api;
  ASSERT_TRUE(api.start()) << api.error();
  api.pointLoaders();
  AppHarness& h = AppHarness::start();
  h.setCapture(false);
  h.frames(2);
  zephlinController* controller = zephlinController::getInstance();
  singleGameData* data = singleGameData::getInstance();
  singleGame* screen = static_cast<singleGame*>(static_cast<testApp*>(h.app())->getViews()[3]);
  controller->setViewSingleGame("BOS", 1992, "CLE199204110");
  h.frames(1);
  ASSERT_TRUE(h.framesUntil([&] { return screen->getLoaded() && !controller->getSubViewChanged(false); }, 1200))
      << "the 19-inning game did not load from " << api.baseURL();
  controller->setSubView(2);
  h.frames(30);
  singleGameViewReplay* replay = screen->getReplayView();
  float fake = 1000;
  replay->setClockForTesting([&] { return fake; });
  const int events = data->getTotalReplayEvents();
  ASSERT_GT(events, 150);

  // Four steps to a frame: the replay's own update steps at most once a frame, the view draws them all.
  int steps = 0;
  auto playGames = [&](int games) {
    for (int g = 0; g < games * events; ++g) {
      if (!replay->getPlayButton().isPlaying()) {
        ofTouchEventArgs touch;
        touch.x = replay->getPlayButton().x;
        touch.y = replay->getPlayButton().y;
        replay->getPlayButton().touchDown(touch);
      }
      fake += 2001;
      const int before = data->getCurReplayEvent();
      replay->update();
      if (data->getCurReplayEvent() != before) ++steps;
      if (g % 20 == 19) h.frames(1);
    }
  };
  playGames(4);
  const long warm = residentKiB();
  long highest = warm;
  int mostTweens = 0;
  std::vector<long> after;
  for (int round = 0; round < 8; ++round) {
    playGames(2);
    after.push_back(residentKiB());
    highest = std::max(highest, after.back());
    mostTweens = std::max(mostTweens, Tweenzor::getNumTweens());
  }
  replay->setClockForTesting(nullptr);
  EXPECT_GE(steps, 19 * events) << "the replay did not keep stepping";
  // One tween a bar and a few for the wheel and the button, however long it plays.
  EXPECT_LE(mostTweens, events + 16);
  // Warmed up, the set settles within about a megabyte over these games; a leak of 4 KiB an event adds about eight.
  std::string trace;
  for (long kib : after) trace += " " + std::to_string(kib);
  EXPECT_LT(highest - warm, 8 * 1024) << "resident set grew from " << warm << " KiB to " << highest << " KiB:" << trace;
  const long firstHalf = (after[0] + after[1] + after[2] + after[3]) / 4;
  const long secondHalf = (after[4] + after[5] + after[6] + after[7]) / 4;
  EXPECT_LT(secondHalf - firstHalf, 3 * 1024) << "steady growth:" << trace;
  api.stop();
}
}  // namespace
