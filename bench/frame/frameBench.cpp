// Runs the real program headless and reports the main thread's CPU time per frame and the peak memory.
// frameBench [frames] [--csv FILE] [--frames-csv FILE] [--warm-frames N] [--scenario NAME]; scenarios
// drive the screens with touches, after an unmeasured warm-up pass (360 frames). The season and game screens'
// scenarios load from a data API of their own on a port the system picks; --game-loads
// times the way from the request of a season to its first drawn frame against a bare curl fetch of the same
// document, and the standings lookup of every game of the season. --frames-csv writes each measured frame's cost.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "bubbleChart.h"
#include "almanacServer.h"
#include "selectAGame.h"
#include "selectAGameData.h"
#include "selectAGameViewBubbles.h"
#include "selectASeason.h"
#include "selectASeasonData.h"
#include "selectATeam.h"
#include "selectATeamViewMap.h"
#include "testApp.h"
#include "zephlinController.h"
#include "benchFetch.h"
#include "benchTiming.h"

namespace {
// The game tests' own port by default: the benchmark runs beside the program's data API without taking it over.
almanacServer* gameApi = nullptr;
using benchTiming::clock_type;
using benchTiming::clockMillis;
using benchTiming::millisSince;
using benchTiming::percentile;

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A scenario queues input before each frame; frame is the index within the measured run.
using Scenario = std::function<void(AppHarness&, int frame)>;

selectATeam* teamScreen(AppHarness& h) {
  return static_cast<selectATeam*>(static_cast<testApp*>(h.app())->getViews()[0]);
}

// The team carousel scrolled by the finger: 24 frames of dragging 20 px a frame, then 16 frames of gliding,
// alternately left and right.
void teamCarouselScrolls(AppHarness& h, int f) {
  if (f == 0) zephlinController::getInstance()->setSubView(0);
  const int phase = f % 40, dir = (f / 40) % 2 ? -1 : 1;
  const int x = 512 + dir * (240 - 20 * phase);
  if (phase == 1)
    h.press(x, 325);
  else if (phase > 1 && phase < 25)
    h.move(x, 325);
  else if (phase == 25)
    h.release(x, 325);
}

// The grid laid out again from the carousel every 30 frames: every card tweens position, scale and rotation.
void teamGridAnimates(AppHarness&, int f) {
  zephlinController* c = zephlinController::getInstance();
  if (f % 30 == 0)
    c->setSubView(0);
  else if (f % 30 == 1)
    c->setSubView(1);
}

// The full-size map dragged for 20 frames and flung, alternately up-left and down-right.
void teamMapZoomedAndFlung(AppHarness& h, int f) {
  if (f == 0) zephlinController::getInstance()->setSubView(2);
  selectATeamViewMap* map = teamScreen(h)->getMapView();
  const int phase = f % 50, dir = (f / 50) % 2 ? -1 : 1;
  if (phase == 0 && map->getMode() != selectATeamViewMap::zoomed && f > 0) map->zoomIn(512, 384);
  const int x = 512 + dir * (150 - 15 * phase), y = 384 + dir * (80 - 8 * phase);
  if (phase == 1)
    h.press(x, y);
  else if (phase > 1 && phase < 21)
    h.move(x, y);
  else if (phase == 21)
    h.release(x + 2 * dir, y + dir);
}

// The season screen of a club with a long history, loaded from the data API before the measured run.
const char* const kSeasonClub = "NYA";
bool openSeasons(AppHarness& h, int subView) {
  zephlinController* c = zephlinController::getInstance();
  selectASeason* screen = static_cast<selectASeason*>(static_cast<testApp*>(h.app())->getViews()[1]);
  c->setViewSeasons(kSeasonClub);
  h.frames(1);
  if (!h.framesUntil([&] { return screen->getLoaded(); }, 3000)) {
    std::fprintf(stderr, "frameBench: the seasons of %s did not load from %s\n", kSeasonClub,
                 gameApi->baseURL().c_str());
    return false;
  }
  c->setSubView(subView);
  h.frames(40);
  return true;
}

// The timeline scrubbed back and forth across the whole band: a drag of 60 frames each way, 15 px a frame.
void seasonTimelineScrubbed(AppHarness& h, int f) {
  const int phase = f % 64, dir = (f / 64) % 2 ? -1 : 1;
  const int x = 512 + dir * (450 - 15 * phase);
  if (phase == 1)
    h.press(x, 565);
  else if (phase > 1 && phase < 61)
    h.move(x, 565);
  else if (phase == 61)
    h.release(x, 565);
}

// Preparations run after the warm-up, before the measured frames.
std::map<std::string, std::function<bool(AppHarness&)>>& preparations() {
  static std::map<std::string, std::function<bool(AppHarness&)>> all = {
      {"season-cards-scroll", [](AppHarness& h) { return openSeasons(h, 0); }},
      {"season-cards-scrub", [](AppHarness& h) { return openSeasons(h, 0); }},
      {"season-radar-scrub", [](AppHarness& h) { return openSeasons(h, 1); }},
      {"season-list-scrub", [](AppHarness& h) { return openSeasons(h, 2); }},
  };
  return all;
}

selectAGame* gameScreen(AppHarness& h) {
  return static_cast<selectAGame*>(static_cast<testApp*>(h.app())->getViews()[2]);
}

// Opens Boston 2004 on the game screen and waits for its cards.
bool openSeason(AppHarness& h) {
  zephlinController::getInstance()->setViewGames("BOS", 2004);
  return h.framesUntil([&] { return gameScreen(h)->getLoaded(); }, 3000);
}

// The bubbles poured in again every 150 frames: the heap falls and settles over and over.
void gameBubblesFall(AppHarness&, int f) {
  if (f % 150 == 0) zephlinController::getInstance()->setSubView(1);
}

// A bubble of the league chart held and carried around the box in a loop, let go every 120 frames.
void gameBubbleDragged(AppHarness& h, int f) {
  if (f == 0) zephlinController::getInstance()->setSubView(1);
  const int phase = f % 120;
  bubbleChart& chart = gameScreen(h)->getBubblesView()->getLeagueChart();
  if (phase == 10 && !chart.getBubbles().empty()) {
    const teamBubble& b = chart.getBubbles()[f / 120 % chart.getBubbles().size()];
    h.press(static_cast<int>(b.x), static_cast<int>(b.y));
  } else if (phase > 10 && phase < 110) {
    const float a = (phase - 10) * 6.2832f / 100;
    h.move(static_cast<int>(275 + 180 * std::cos(a)), static_cast<int>(295 + 100 * std::sin(a)));
  } else if (phase == 110) {
    h.release(275, 295);
  }
}

// The timeline scrubbed from the first game to the last and back, 5 px a frame, over the standings list, whose
// lookups follow every game.
void gameTimelineScrubbed(AppHarness& h, int f) {
  const int phase = f % 360;
  const int x = phase < 180 ? 82 + 5 * phase : 82 + 5 * (360 - phase);
  if (phase == 1)
    h.press(x, 550);
  else if (phase > 1 && phase < 359)
    h.move(x, 550);
  else if (phase == 359)
    h.release(x, 550);
}

std::map<std::string, Scenario>& scenarios() {
  static std::map<std::string, Scenario> all = {
      {"idle", [](AppHarness&, int) {}},
      {"cards", teamCarouselScrolls},
      {"grid", teamGridAnimates},
      {"map", teamMapZoomedAndFlung},
      // The season carousel dragged as the team carousel is, the timeline and the panel following it.
      {"season-cards-scroll", teamCarouselScrolls},
      {"season-cards-scrub", seasonTimelineScrubbed},
      {"season-radar-scrub", seasonTimelineScrubbed},
      {"season-list-scrub", seasonTimelineScrubbed},
      {"bubbles", gameBubblesFall},
      {"bubble-drag", gameBubbleDragged},
      {"scrub",
       [](AppHarness& h, int f) {
         if (f == 0) zephlinController::getInstance()->setSubView(2);
         gameTimelineScrubbed(h, f);
       }},
      // The game cards following the timeline as it is scrubbed across the season.
      {"game-cards-scrub",
       [](AppHarness& h, int f) {
         if (f == 0) zephlinController::getInstance()->setSubView(0);
         gameTimelineScrubbed(h, f);
       }},
  };
  return all;
}
}  // namespace

// From the request of the season (what "VIEW SEASON" does) to the first frame drawn with its games, against curl
// fetching the same document alone; then the standings lookups of every game of the season.
int gameLoads(AppHarness& h, int runs) {
  std::vector<double> screen, bare;
  // The server builds a document on its first request and keeps it: both sides are timed against a warm server.
  const std::string url = gameApi->baseURL() + "BOS2004.xml";
  if (benchFetch::curlMillis(url, "/tmp/frameBench.xml") < 0) std::fprintf(stderr, "frameBench: curl failed\n");
  for (int r = 0; r < runs; ++r) {
    zephlinController::getInstance()->goBackToView(0);
    h.frames(3);
    const auto t0 = clock_type::now();
    zephlinController::getInstance()->setViewGames("BOS", 2004);
    h.frames(1);  // the switch: a fresh arrival clears the screen's loaded flag
    if (!h.framesUntil([&] { return gameScreen(h)->getLoaded(); }, 3000)) {
      std::fprintf(stderr, "frameBench: Boston 2004 did not load\n");
      return 1;
    }
    h.frames(1);  // the frame that draws it
    screen.push_back(millisSince(t0));
    const double fetch = benchFetch::curlMillis(url, "/tmp/frameBench.xml");
    if (fetch < 0) std::fprintf(stderr, "frameBench: curl failed\n");
    bare.push_back(fetch);
  }
  std::printf("%-22s %6s %9s %9s %9s\n", "measured", "runs", "mean ms", "median", "max");
  auto row = [](const char* name, std::vector<double> v) {
    double mean = 0, mx = 0;
    for (double x : v) mean += x, mx = std::max(mx, x);
    std::printf("%-22s %6zu %9.1f %9.1f %9.1f\n", name, v.size(), mean / v.size(), percentile(v, 0.5), mx);
  };
  row("season tap to drawn", screen);
  row("curl of the document", bare);

  selectAGameData* data = selectAGameData::getInstance();
  std::vector<double> lookups;
  for (int pass = 0; pass < 5; ++pass) {
    for (int i = 0; i < data->getNumGames(); ++i) {
      data->setCurGame(i);
      const double t0 = clockMillis(CLOCK_THREAD_CPUTIME_ID);
      const size_t rows = data->getLeagueStandings().size() + data->getDivisionStandings().size();
      lookups.push_back(clockMillis(CLOCK_THREAD_CPUTIME_ID) - t0);
      if (rows == 0) std::fprintf(stderr, "frameBench: no standings for game %d\n", i);
    }
  }
  std::printf(
      "%-22s %6zu %9.3f %9.3f %9.3f (p99 %.3f)\n", "standings lookup (both)", lookups.size(),
      [&] {
        double m = 0;
        for (double x : lookups) m += x;
        return m / lookups.size();
      }(),
      percentile(lookups, 0.5), *std::max_element(lookups.begin(), lookups.end()), percentile(lookups, 0.99));
  return 0;
}

int main(int argc, char** argv) {
  int frames = 600;
  std::string csv, scenario = "idle", perFrame;
  bool loads = false;
  int warmFrames = 360;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--game-loads"))
      loads = true;
    else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc)
      csv = argv[++i];
    else if (!std::strcmp(argv[i], "--warm-frames") && i + 1 < argc)
      warmFrames = std::max(0, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--frames-csv") && i + 1 < argc)
      perFrame = argv[++i];
    else if (!std::strcmp(argv[i], "--scenario") && i + 1 < argc)
      scenario = argv[++i];
    else
      frames = std::atoi(argv[i]);
  }
  auto found = scenarios().find(scenario);
  if (found == scenarios().end()) {
    std::fprintf(stderr, "frameBench: no scenario \"%s\"; known:", scenario.c_str());
    for (auto& s : scenarios()) std::fprintf(stderr, " %s", s.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  static almanacServer server;
  gameApi = &server;
  AppHarness& h = AppHarness::start();
  h.setCapture(false);
  std::fprintf(stderr, "frameBench: warming up (start-up and first load)...\n");
  h.frames(120);
  const bool game = loads || scenario == "bubbles" || scenario == "bubble-drag" || scenario == "scrub" ||
                    scenario == "game-cards-scrub";
  auto prepare = preparations().find(scenario);
  almanacServer& api = *gameApi;
  if (prepare != preparations().end()) {
    std::fprintf(stderr, "frameBench: starting the data API...\n");
    if (!api.start()) {
      std::fprintf(stderr, "frameBench: %s\n", api.error().c_str());
      return 1;
    }
    api.pointLoaders();
    if (!prepare->second(h)) return 1;
  }
  if (game) {
    std::fprintf(stderr, "frameBench: starting the data API on port %d...\n", api.port());
    if (!api.start()) {
      std::fprintf(stderr, "frameBench: %s\n", api.error().c_str());
      return 1;
    }
    api.pointLoaders();
    if (loads) {
      const int rc = gameLoads(h, frames < 100 ? frames : 20);
      api.stop();
      std::fflush(stdout);
      std::_Exit(rc);
    }
    if (!openSeason(h)) {
      std::fprintf(stderr, "frameBench: Boston 2004 did not load\n");
      return 1;
    }
    h.frames(60);
  }
  // One unmeasured pass of the longest input cycle (the game timeline's 360 frames): what is done once per run,
  // such as the software rasteriser compiling a state it meets for the first time, stays out of the figures.
  for (int f = 0; f < warmFrames; ++f) {
    found->second(h, f);
    h.frames(1);
  }
  std::vector<double> cost;
  cost.reserve(frames);
  for (int f = warmFrames; f < warmFrames + frames; ++f) {
    found->second(h, f);
    double t0 = clockMillis(CLOCK_THREAD_CPUTIME_ID);
    h.frames(1);
    cost.push_back(clockMillis(CLOCK_THREAD_CPUTIME_ID) - t0);
  }
  if (!perFrame.empty()) {
    if (std::FILE* out = std::fopen(perFrame.c_str(), "w")) {
      std::fprintf(out, "frame,cpu_ms\n");
      for (size_t f = 0; f < cost.size(); ++f) std::fprintf(out, "%zu,%.3f\n", f, cost[f]);
      std::fclose(out);
    }
  }
  double mean = 0;
  for (double c : cost) mean += c;
  mean /= cost.empty() ? 1 : cost.size();
  std::printf("%-22s %6s %9s %9s %9s %9s %10s\n", "measured", "runs", "mean ms", "median", "p95", "p99", "peak MiB");
  std::printf("%-22s %6d %9.3f %9.3f %9.3f %9.3f %10.1f\n", ("frame/" + scenario).c_str(), frames, mean,
              percentile(cost, 0.5), percentile(cost, 0.95), percentile(cost, 0.99), peakKiB() / 1024.0);
  if (!csv.empty()) {
    if (std::FILE* out = std::fopen(csv.c_str(), "a")) {
      std::fprintf(out, "frame/%s,%d,%.3f,%.3f,%.3f,%.3f,%.1f\n", scenario.c_str(), frames, mean, percentile(cost, 0.5),
                   percentile(cost, 0.95), percentile(cost, 0.99), peakKiB() / 1024.0);
      std::fclose(out);
    }
  }
  api.stop();
  std::fflush(stdout);
  std::_Exit(0);
}
