// Times what the data API asks of the event files: loading a season (every game replayed once) and building
// one game's playbyplay and finalstats on request, alone and from two threads at once, with memory.
// retroeventsBench <cache> [--season YYYY] [--all] [--requests N] [--csv FILE]
// <cache> holds unpacked season folders (<cache>/2004/...), as the data tool's prepare or the tests leave them.
#include "EventArchive.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "benchTiming.h"

namespace {

using benchTiming::clock_type;
using benchTiming::millisSince;
using benchTiming::percentile;

// The second field of /proc/self/statm is resident pages, and times the page size gives bytes:
// 25600 pages of 4096 bytes give 100.0 MiB. A failed read leaves 0.
double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kibibytes, so dividing by 1024 gives MiB; it is the peak over the
  // whole run, not per row.
  return usage.ru_maxrss / 1024.0;
}

// One table row: its label, every sample in milliseconds, and the resident memory it added (0
// where that is not measured).
struct Row {
  std::string what;
  std::vector<double> ms;
  double memMiB;
};

void print(const std::vector<Row>& rows, const std::string& csv) {
  // Median and tails come from percentile over each row's samples, and the max column is
  // percentile 1.0.
  std::printf("%-34s %7s %10s %10s %10s %10s %10s\n", "measured", "runs", "median ms", "p95 ms", "p99 ms", "max ms",
              "MiB");
  for (const Row& r : rows)
    std::printf("%-34s %7zu %10.3f %10.3f %10.3f %10.3f %10.1f\n", r.what.c_str(), r.ms.size(), percentile(r.ms, 0.5),
                percentile(r.ms, 0.95), percentile(r.ms, 0.99), percentile(r.ms, 1.0), r.memMiB);
  std::printf("peak resident memory %.1f MiB\n", peakMiB());
  if (csv.empty()) return;
  // The file is opened for appending, so repeated runs add rows to one file without a header line.
  std::FILE* out = std::fopen(csv.c_str(), "a");
  if (!out) {
    std::fprintf(stderr, "retroeventsBench: cannot write %s\n", csv.c_str());
    return;
  }
  for (const Row& r : rows)
    std::fprintf(out, "%s,%zu,%.3f,%.3f,%.3f,%.3f,%.1f\n", r.what.c_str(), r.ms.size(), percentile(r.ms, 0.5),
                 percentile(r.ms, 0.95), percentile(r.ms, 0.99), percentile(r.ms, 1.0), r.memMiB);
  std::fclose(out);
}

// Request latencies of renderGame for random games, from `threads` threads at once.
std::vector<double> requests(const EventArchive& archive, const std::vector<std::string>& ids, int count, int threads) {
  // Each thread fills its own vector, so no locking is needed while timing; the vectors are joined
  // after every thread has ended.
  std::vector<std::vector<double>> perThread(threads);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      // A fixed seed per thread makes each run pick the same games in the same order.
      std::mt19937 rng(1234 + t);
      std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
      std::string pbp, stats;
      // Integer division drops the remainder: 4000 requests on 3 threads run 1333 each, 3999 in
      // all.
      for (int i = 0; i < count / threads; ++i) {
        const std::string& id = ids[pick(rng)];
        auto t0 = clock_type::now();
        // pbp and stats are reused across requests, and a failed render is reported while its time
        // is still recorded.
        if (!archive.renderGame(id, pbp, stats))
          std::fprintf(stderr, "retroeventsBench: %s not rendered\n", id.c_str());
        perThread[t].push_back(millisSince(t0));
      }
    });
  }
  for (std::thread& th : pool) th.join();
  std::vector<double> all;
  for (auto& v : perThread) all.insert(all.end(), v.begin(), v.end());
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cache, csv;
  int year = 2004;
  int count = 4000;
  bool all = false;
  for (int i = 1; i < argc; ++i) {
    // An option missing its value, or any other word, is taken as the cache path, and the last
    // such word wins.
    if (!std::strcmp(argv[i], "--csv") && i + 1 < argc)
      csv = argv[++i];
    else if (!std::strcmp(argv[i], "--season") && i + 1 < argc)
      year = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--requests") && i + 1 < argc)
      count = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--all"))
      all = true;
    else
      cache = argv[i];
  }
  if (cache.empty()) {
    std::fprintf(stderr,
                 "usage: retroeventsBench <cache with unpacked season folders> [--season YYYY] [--all] "
                 "[--requests N] [--csv FILE]\n");
    return 2;
  }
  // For example, cache /tmp/c with the default season gives /tmp/c/2004.
  std::string dir = cache + "/" + std::to_string(year);
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "retroeventsBench: no folder %s: unpack retrosheet-events-%d.tar.xz into %s first\n",
                 dir.c_str(), year, cache.c_str());
    return 1;
  }
  std::vector<Row> rows;

  // A season loaded as the server does lazily on its first request: five times, each into a new archive.
  double base = residentMiB();
  Row load{"load season " + std::to_string(year), {}, 0};
  std::fprintf(stderr, "retroeventsBench: loading %s five times...\n", dir.c_str());
  for (int run = 0; run < 5; ++run) {
    // A new archive for each run, so every timed load starts from empty.
    EventArchive fresh;
    auto t0 = clock_type::now();
    std::string error;
    if (!fresh.loadSeason(dir, &error)) {
      std::fprintf(stderr, "retroeventsBench: %s\n", error.c_str());
      return 1;
    }
    load.ms.push_back(millisSince(t0));
  }
  // A sixth load is kept for the requests, and memory is taken after it, once the five timed
  // archives have gone out of scope.
  EventArchive archive;
  archive.loadSeason(dir);
  load.memMiB = residentMiB() - base;
  rows.push_back(load);

  std::vector<std::string> ids = archive.gameIds(year);
  std::fprintf(stderr, "retroeventsBench: %zu games; %d requests on 1 and on 2 threads...\n", ids.size(), count);
  rows.push_back({"game document, 1 thread", requests(archive, ids, count, 1), 0});
  rows.push_back({"game document, 2 threads", requests(archive, ids, count, 2), 0});

  if (all) {
    std::vector<std::string> years;
    for (const auto& entry : std::filesystem::directory_iterator(cache)) {
      std::string name = entry.path().filename().string();
      // Only folders whose names are four digits count as seasons.
      if (entry.is_directory() && name.size() == 4 && std::all_of(name.begin(), name.end(), ::isdigit))
        years.push_back(name);
    }
    // Sorted so that seasons load in year order, since directory_iterator promises no order.
    std::sort(years.begin(), years.end());
    std::fprintf(stderr, "retroeventsBench: loading all %zu season folders...\n", years.size());
    double before = residentMiB();
    EventArchive everything;
    Row allRow{"load all " + std::to_string(years.size()) + " seasons", {}, 0};
    auto t0 = clock_type::now();
    size_t games = 0;
    for (const std::string& y : years) {
      std::string error;
      // A season that fails is reported and skipped, and the rest still load into the same
      // archive.
      if (!everything.loadSeason(cache + "/" + y, &error)) std::fprintf(stderr, "  %s: %s\n", y.c_str(), error.c_str());
      games += everything.gameIds(std::atoi(y.c_str())).size();
    }
    // This row has only one sample, so every percentile column shows the same time.
    allRow.ms.push_back(millisSince(t0));
    allRow.memMiB = residentMiB() - before;
    std::fprintf(stderr, "retroeventsBench: %zu games, %zu problems\n", games, everything.problems().size());
    rows.push_back(allRow);
  }
  print(rows, csv);
  return 0;
}
