// The single-game screen headless against the real data API: main-thread CPU time per frame while the replay
// runs, while the wheel turns and with a 19-inning game in the four modes; and the wall time from asking for a
// game to the first frame drawn with it, next to a bare curl fetch of the same document.
// singleGameBench [frames]
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "baseURL.h"
#include "almanacServer.h"
#include "gameCircleVis.h"
#include "singleGame.h"
#include "singleGameData.h"
#include "singleGameViewReplay.h"
#include "testApp.h"
#include "zephlinController.h"

namespace {
double threadCpuMillis() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
double wallMillis() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

AppHarness* h = nullptr;
singleGame* screen() { return static_cast<singleGame*>(static_cast<testApp*>(h->app())->getViews()[3]); }

bool open(const std::string& team, int year, const std::string& game) {
  zephlinController* c = zephlinController::getInstance();
  c->setViewSingleGame(team, year, game);
  h->frames(1);
  const bool ok = h->framesUntil([&] { return screen()->getLoaded() && !c->getSubViewChanged(false); }, 3000);
  h->frames(30);
  return ok;
}

void subView(int id) {
  zephlinController::getInstance()->setSubView(id);
  h->frames(30);
}

void report(const char* name, const std::vector<double>& cost) {
  double mean = 0;
  for (double c : cost) mean += c;
  mean /= cost.empty() ? 1 : cost.size();
  std::printf("%-26s %6zu %9.3f %9.3f %9.3f %9.3f\n", name, cost.size(), mean, percentile(cost, 0.5),
              percentile(cost, 0.95), percentile(cost, 0.99));
}

void measure(const char* name, int frames, const std::function<void(int)>& input) {
  std::vector<double> cost;
  cost.reserve(frames);
  for (int f = 0; f < frames; ++f) {
    input(f);
    const double t0 = threadCpuMillis();
    h->frames(1);
    cost.push_back(threadCpuMillis() - t0);
  }
  report(name, cost);
}

// Holds a finger on the circle in modes 0 to 2 (the selected event's text) or on a name (modes 1 and 2).
void hold(int x, int y, int frames, const char* name) {
  h->press(x, y);
  measure(name, frames, [](int) {});
  h->release(x, y);
  h->frames(2);
}
}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  static almanacServer api(almanacServer::compiledPort());
  if (!api.start()) {
    std::fprintf(stderr, "singleGameBench: %s\n", api.error().c_str());
    return 1;
  }
  h = &AppHarness::start();
  h->setCapture(false);
  h->frames(30);
  std::fprintf(stderr, "singleGameBench: the last game of the 2004 World Series...\n");
  if (!open("BOS", 2004, "SLN200410270")) return 1;
  std::printf("%-26s %6s %9s %9s %9s %9s\n", "measured (CPU ms/frame)", "runs", "mean", "median", "p95", "p99");

  singleGameViewReplay* replay = screen()->getReplayView();
  float fake = 0;
  replay->setClockForTesting([&] { return fake; });
  subView(2);
  // Playing, with a step every 30 frames so that many steps fall in the run.
  h->tap(75, 359);
  measure("frame/replay-running", frames, [&](int f) {
    fake += 2001.0f / 30;
    if (!replay->getPlayButton().isPlaying()) {
      h->tap(75, 359);
    }
  });
  h->tap(75, 359);
  // The wheel turned by the finger, 15 degrees a frame around its centre, back and forth.
  measure("frame/wheel-turning", frames, [&](int f) {
    const int phase = f % 40;
    const float deg = 160 - 15.0f * (phase < 20 ? phase : 40 - phase);
    const float a = deg * static_cast<float>(M_PI) / 180;
    const int x = static_cast<int>(75 + 200 * std::sin(a)), y = static_cast<int>(359 - 200 * std::cos(a));
    if (phase == 0)
      h->press(x, y);
    else if (phase == 39)
      h->release(x, y);
    else
      h->move(x, y);
  });
  replay->setClockForTesting(nullptr);

  std::fprintf(stderr, "singleGameBench: a game of 19 innings (156 events)...\n");
  if (!open("BOS", 1992, "CLE199204110")) return 1;
  measure("frame/19-innings-all", frames, [](int) {});
  hold(512 + 200, 359, frames, "frame/19-innings-touched");
  subView(1);
  hold(755, 257, frames, "frame/19-innings-batter");
  hold(855, 257, frames, "frame/19-innings-pitcher");
  subView(2);
  measure("frame/19-innings-replay", frames, [](int) {});

  // From the request to the first frame drawn with the game, against a bare fetch of the same document.
  std::vector<double> shown, fetched;
  h->setCapture(true);
  for (int k = 0; k < 15; ++k) {
    zephlinController::getInstance()->goBackToView(2);
    h->frames(3);
    const double t0 = wallMillis();
    zephlinController::getInstance()->setViewSingleGame("BOS", 2004, "SLN200410270");
    h->frames(1);
    h->framesUntil([&] { return screen()->getLoaded(); }, 3000);
    h->frames(1);  // the frame that draws it
    shown.push_back(wallMillis() - t0);
    const double t1 = wallMillis();
    const std::string curl = "curl -s -o /dev/null '" + BASE_URL + "SLN200410270.xml'";
    if (std::system(curl.c_str()) != 0) std::fprintf(stderr, "singleGameBench: the bare fetch failed\n");
    fetched.push_back(wallMillis() - t1);
  }
  std::printf("%-26s %6zu %9s %9.1f %9s %9.1f\n", "request-to-drawn ms", shown.size(), "", percentile(shown, 0.5), "",
              percentile(shown, 0.99));
  std::printf("%-26s %6zu %9s %9.1f %9s %9.1f\n", "bare curl fetch ms", fetched.size(), "", percentile(fetched, 0.5),
              "", percentile(fetched, 0.99));
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
  std::fflush(stdout);
  std::_Exit(0);
}
