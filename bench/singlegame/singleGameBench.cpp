// The single-game screen headless against the real data API: main-thread CPU time per frame while the replay
// runs, while the wheel turns and with a 19-inning game in the four modes; and the wall time from asking for a
// game to the first frame drawn with it, next to a bare curl fetch of the same document.
// singleGameBench [frames] [--warm-frames N] [--no-loads] [--soak-seconds S [--sample-seconds K]
// [--csv FILE]]
// --soak-seconds replays the 19-inning game for S seconds of wall time instead, sampling the resident set.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "almanacServer.h"
#include "gameCircleVis.h"
#include "singleGame.h"
#include "singleGameData.h"
#include "singleGameViewReplay.h"
#include "testApp.h"
#include "zephlinController.h"
#include "benchFetch.h"
#include "benchTiming.h"

namespace {
using benchTiming::clock_type;
using benchTiming::clockMillis;
using benchTiming::millisSince;
using benchTiming::percentile;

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

// Frames of warm-up before each measurement, the input already running: one-off costs (the software
// rasteriser compiling a state it meets for the first time) stay out of the figures.
int warmFrames = 120;

void measure(const char* name, int frames, const std::function<void(int)>& input) {
  for (int f = 0; f < warmFrames; ++f) {
    input(f);
    h->frames(1);
  }
  std::vector<double> cost;
  cost.reserve(frames);
  for (int f = warmFrames; f < warmFrames + frames; ++f) {
    input(f);
    const double t0 = clockMillis(CLOCK_THREAD_CPUTIME_ID);
    h->frames(1);
    cost.push_back(clockMillis(CLOCK_THREAD_CPUTIME_ID) - t0);
  }
  report(name, cost);
}

long residentKiB() {
  long pages = 0, resident = 0;
  std::ifstream statm("/proc/self/statm");
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Least-squares slope of the samples, in KiB per minute.
double slopePerMinute(const std::vector<std::pair<double, long>>& samples) {
  if (samples.size() < 2) return 0;
  double mt = 0, mr = 0;
  for (const auto& s : samples) mt += s.first, mr += static_cast<double>(s.second);
  mt /= samples.size();
  mr /= samples.size();
  double num = 0, den = 0;
  for (const auto& s : samples) {
    num += (s.first - mt) * (static_cast<double>(s.second) - mr);
    den += (s.first - mt) * (s.first - mt);
  }
  return den > 0 ? num / den * 60 : 0;
}

// The replay of the 19-inning game played over and over for the given wall time, one event every few frames
// on a fake clock; the resident set is sampled every sampleSeconds. The first tenth (at least one sample
// period) is warm-up and stays out of the slope.
int soak(double seconds, double sampleSeconds, const std::string& csv) {
  if (!open("BOS", 1992, "CLE199204110")) {
    std::fprintf(stderr, "singleGameBench: the 19-inning game did not load\n");
    return 1;
  }
  singleGameViewReplay* replay = screen()->getReplayView();
  float fake = 0;
  replay->setClockForTesting([&] { return fake; });
  subView(2);
  const auto start = clock_type::now();
  double nextSample = 0;
  long peak = 0, frames = 0, steps = 0;
  int lastEvent = singleGameData::getInstance()->getCurReplayEvent();
  std::vector<std::pair<double, long>> samples;
  std::FILE* out = csv.empty() ? nullptr : std::fopen(csv.c_str(), "w");
  if (out) std::fprintf(out, "seconds,rss_kib,steps\n");
  for (;;) {
    const double t = millisSince(start) / 1000;
    if (t >= nextSample) {
      const long rss = residentKiB();
      peak = std::max(peak, rss);
      samples.push_back({t, rss});
      if (out) std::fprintf(out, "%.1f,%ld,%ld\n", t, rss, steps), std::fflush(out);
      if (samples.size() % 12 == 1)
        std::fprintf(stderr, "singleGameBench: soak %.0f of %.0f s, resident %.1f MiB, %ld events replayed\n", t,
                     seconds, rss / 1024.0, steps);
      nextSample += sampleSeconds;
    }
    if (t >= seconds) break;
    if (!replay->getPlayButton().isPlaying()) h->tap(75, 359);
    fake += 2001.0f / 4;
    h->frames(1);
    ++frames;
    const int cur = singleGameData::getInstance()->getCurReplayEvent();
    if (cur != lastEvent) ++steps, lastEvent = cur;
  }
  if (out) std::fclose(out);
  replay->setClockForTesting(nullptr);
  const double warmUp = std::max(sampleSeconds, seconds / 10);
  std::vector<std::pair<double, long>> settled;
  for (const auto& s : samples)
    if (s.first >= warmUp) settled.push_back(s);
  const long first = settled.empty() ? 0 : settled.front().second, last = samples.empty() ? 0 : samples.back().second;
  std::printf("%-26s %9s %9s %9s %9s %9s %12s\n", "soak (resident set)", "seconds", "frames", "events", "after wu",
              "peak", "KiB/min");
  std::printf("%-26s %9.0f %9ld %9ld %8.1fM %8.1fM %12.1f\n", "replay/19-innings", seconds, frames, steps,
              first / 1024.0, peak / 1024.0, slopePerMinute(settled));
  std::printf("resident at the end %.1f MiB, %zu samples\n", last / 1024.0, samples.size());
  return 0;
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
  int frames = 600;
  double soakSeconds = 0, sampleSeconds = 5;
  bool loads = true;
  std::string csv;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--warm-frames") && i + 1 < argc)
      warmFrames = std::max(0, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--no-loads"))
      loads = false;
    else if (!std::strcmp(argv[i], "--soak-seconds") && i + 1 < argc)
      soakSeconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--sample-seconds") && i + 1 < argc)
      sampleSeconds = std::max(0.5, std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc)
      csv = argv[++i];
    else if (argv[i][0] != '-')
      frames = std::atoi(argv[i]);
    else {
      std::fprintf(stderr,
                   "singleGameBench: unknown option %s; usage: singleGameBench [frames] [--warm-frames N] "
                   "[--no-loads] "
                   "[--soak-seconds S [--sample-seconds K] [--csv FILE]]\n",
                   argv[i]);
      return 2;
    }
  }
  static almanacServer api;
  if (!api.start()) {
    std::fprintf(stderr, "singleGameBench: %s\n", api.error().c_str());
    return 1;
  }
  api.pointLoaders();
  h = &AppHarness::start();
  h->setCapture(false);
  h->frames(30);
  if (soakSeconds > 0) {
    const int rc = soak(soakSeconds, sampleSeconds, csv);
    std::fflush(stdout);
    std::_Exit(rc);
  }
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
  // A finger carried round the ring, 6 degrees a frame: the selected event and its text change every frame.
  measure("frame/19-innings-turning", frames, [](int f) {
    const float a = 6.0f * f * static_cast<float>(M_PI) / 180;
    const int x = static_cast<int>(512 + 200 * std::sin(a)), y = static_cast<int>(359 - 200 * std::cos(a));
    if (f == 0)
      h->press(x, y);
    else
      h->move(x, y);
  });
  h->release(512, 159);
  h->frames(2);
  subView(1);
  hold(755, 257, frames, "frame/19-innings-batter");
  hold(855, 257, frames, "frame/19-innings-pitcher");
  subView(2);
  measure("frame/19-innings-replay", frames, [](int) {});
  {
    float fake = 0;
    replay->setClockForTesting([&] { return fake; });
    measure("frame/19-innings-playing", frames, [&](int) {
      fake += 2001.0f / 30;
      if (!replay->getPlayButton().isPlaying()) h->tap(75, 359);
    });
    replay->setClockForTesting(nullptr);
  }
  if (!loads) {
    std::fflush(stdout);
    std::_Exit(0);
  }

  // From the request to the first frame drawn with the game, against a bare fetch of the same document.
  std::vector<double> shown, fetched;
  h->setCapture(true);
  for (int k = 0; k < 15; ++k) {
    zephlinController::getInstance()->goBackToView(2);
    h->frames(3);
    const auto t0 = clock_type::now();
    zephlinController::getInstance()->setViewSingleGame("BOS", 2004, "SLN200410270");
    h->frames(1);
    h->framesUntil([&] { return screen()->getLoaded(); }, 3000);
    h->frames(1);  // the frame that draws it
    shown.push_back(millisSince(t0));
    const double fetch = benchFetch::curlMillis(api.baseURL() + "SLN200410270.xml", "/tmp/singleGameBench.xml");
    if (fetch < 0) std::fprintf(stderr, "singleGameBench: the bare fetch failed\n");
    fetched.push_back(fetch);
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
