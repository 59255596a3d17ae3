// Cost of the tween engine per frame at the loads the screens make: a carousel re-lay (30 cards x 3
// tweens), a game circle's bars (up to 400 seconds tweens) and both at once, plus the cost of adding them.
// Usage: tweenBench [--csv FILE] [--runs N]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Tweenzor.h"
#include "benchTiming.h"

namespace {

// One printed line per measurement. runs counts the samples behind the percentiles, which for
// update loads means updates, not runs.
struct Row {
  std::string what;
  int runs;
  double median, p95, p99;  // microseconds
};

long peakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the process's peak so far, reported in KiB on Linux.
  return usage.ru_maxrss;
}

using benchTiming::clock_type;
using benchTiming::microsSince;
using benchTiming::percentile;

// Adds the load's tweens once per run, then times every update until they have all finished.
Row measure(const char* what, int cards, int bars, int runs) {
  // Three tweened fields per card, matching the three tweens per card of a carousel re-lay.
  std::vector<float> cardFields(cards * 3, 0.0f);
  std::vector<float> heights(bars, 0.0f);
  std::vector<double> updateTimes;
  for (int r = 0; r < runs; r++) {
    for (size_t i = 0; i < cardFields.size(); i++)
      Tweenzor::add(&cardFields[i], cardFields[i], static_cast<float>(r % 2 ? i : 0), 0, 25, EASE_OUT_EXPO);
    for (int i = 0; i < bars; i++)
      Tweenzor::add(&heights[i], heights[i], static_cast<float>(140 + (i % 6) * 18), 0, 20, EASE_OUT_QUAD);
    // Updates are timed one by one until the engine reports no tweens left, so the run's whole
    // tail is included.
    while (Tweenzor::getNumTweens() > 0) {
      const auto start = clock_type::now();
      Tweenzor::update();
      updateTimes.push_back(microsSince(start));
    }
  }
  return {what, static_cast<int>(updateTimes.size()), percentile(updateTimes, 0.5), percentile(updateTimes, 0.95),
          percentile(updateTimes, 0.99)};
}

Row measureAdds(const char* what, int count, int runs) {
  std::vector<float> values(count, 0.0f);
  std::vector<double> times;
  for (int r = 0; r < runs; r++) {
    const auto start = clock_type::now();
    for (float& v : values) Tweenzor::add(&v, v, 1.0f, 0, 25, EASE_OUT_EXPO);
    times.push_back(microsSince(start));
    // Clearing after each timed batch means every run adds into an empty engine.
    Tweenzor::removeAllTweens();
  }
  return {what, runs, percentile(times, 0.5), percentile(times, 0.95), percentile(times, 0.99)};
}

}  // namespace

int main(int argc, char** argv) {
  const char* csvPath = nullptr;
  int runs = 200;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--csv") && i + 1 < argc) {
      csvPath = argv[++i];
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      // Clamped so that at least one run is made, even for 0 or non-numeric input.
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "unknown argument %s; usage: tweenBench [--csv FILE] [--runs N]\n", argv[i]);
      return 2;
    }
  }
  // The engine is set up once, before any tween is added.
  Tweenzor::init();
  std::fprintf(stderr, "measuring %d runs per load...\n", runs);
  std::vector<Row> rows = {
      measure("update, carousel 90 tweens", 30, 0, runs),
      measure("update, circle 400 bars", 0, 400, runs),
      measure("update, carousel + circle", 30, 400, runs),
      measureAdds("add 490 tweens", 490, runs),
  };
  // Taken after every measurement, so the same process-wide peak is printed on every row.
  long peak = peakKiB();
  std::printf("%-30s %6s %12s %12s %12s %10s\n", "what", "runs", "median us", "p95 us", "p99 us", "peak KiB");
  for (const Row& r : rows)
    std::printf("%-30s %6d %12.2f %12.2f %12.2f %10ld\n", r.what.c_str(), r.runs, r.median, r.p95, r.p99, peak);
  if (csvPath) {
    FILE* csv = std::fopen(csvPath, "w");
    if (!csv) {
      std::fprintf(stderr, "cannot write %s: check the folder exists and is writable\n", csvPath);
      return 1;
    }
    std::fprintf(csv, "what,runs,median_us,p95_us,p99_us,peak_kib\n");
    for (const Row& r : rows)
      std::fprintf(csv, "%s,%d,%.3f,%.3f,%.3f,%ld\n", r.what.c_str(), r.runs, r.median, r.p95, r.p99, peak);
    std::fclose(csv);
  }
  return 0;
}
