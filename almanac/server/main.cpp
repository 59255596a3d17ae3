// almanac: prepares the public data, writes the shipped standings and team list, and serves the data API.
#include "BaseballData.h"
#include "DataCache.h"
#include "DataServer.h"
#include "DocumentRenderer.h"
#include "DocumentStore.h"
#include "InputRecord.h"
#include "PlayByPlay.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <malloc.h>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

#ifndef ZEPHLIN_API_PORT
#define ZEPHLIN_API_PORT 8642
#endif

namespace {

struct Options {
  std::string command;
  std::string source = "../shared/data";
  std::string cache = "build/data-cache";
  std::string out = "bin/data";
  std::string host = "127.0.0.1";
  int port = ZEPHLIN_API_PORT;
  int threads = 0;
  int timeout = 5;
  int memoryMegabytes = 512;
  bool preloadEvents = false;
  bool help = false;
};

void usage(FILE* to) {
  std::fprintf(to,
               "usage: almanac COMMAND [options]   (run from the project root)\n"
               "  prepare   [--source DIR] [--cache DIR]   unpack the public data into the cache, once\n"
               "  standings [--out DIR] [--cache DIR]      write DIR/xml/standings/<year>.xml (default bin/data)\n"
               "  teams     [--out DIR]                    write DIR/xml/teams.xml from the club table\n"
               "  serve     [--host H] [--port N] [--cache DIR] [--threads N] [--timeout SECONDS]\n"
               "            [--memory MB] [--preload-events] serve the data API (default 127.0.0.1:%d)\n"
               "  help                                     print this (so do --help and -h, after a command too)\n"
               "defaults: --source ../shared/data --cache build/data-cache\n",
               ZEPHLIN_API_PORT);
}

// What the main thread is doing, for the message when memory or threads run out. Kept in place: saying it must
// need no memory, and the step's own strings are gone by the time it is said.
struct Step {
  const char* what = "starting";
  char dir[1024] = "";
  void set(const char* w, const std::string& d) {
    std::snprintf(dir, sizeof dir, "%s", d.c_str());
    what = w;
  }
} gStep;

// Memory runs out under a limit of the process's own far more often than in the machine.
void reportLimit(FILE* to) {
  struct Limit {
    decltype(RLIMIT_AS) resource;
    const char* name;
    const char* shell;
  };
  for (const Limit& l :
       {Limit{RLIMIT_AS, "address space", "ulimit -v"}, Limit{RLIMIT_DATA, "data size", "ulimit -d"}}) {
    rlimit lim{};
    if (::getrlimit(l.resource, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
      std::fprintf(to, "its %s is limited to %llu MB: give it more memory (raise `%s`) and run it again\n", l.name,
                   static_cast<unsigned long long>(lim.rlim_cur >> 20), l.shell);
      return;
    }
  }
  std::fprintf(to, "the system has no more to give: free some memory and run it again\n");
}

void reportStep(FILE* to) { std::fprintf(to, "%s%s%s", gStep.what, gStep.dir[0] ? " " : "", gStep.dir); }

void reportOutOfMemory() {
  std::fputs("almanac: out of memory while ", stderr);
  reportStep(stderr);
  std::fputs("; ", stderr);
  reportLimit(stderr);
}

void reportNoThread(const std::system_error& e) {
  std::fputs("almanac: cannot start a thread while ", stderr);
  reportStep(stderr);
  std::fprintf(stderr, " (%s); ", e.what());
  reportLimit(stderr);
}

std::terminate_handler gDefaultTerminate = nullptr;

// The last resort for what escapes a thread or a noexcept: a message and status 1, not an abort, but nothing
// is cleaned up, so it says it was missed. Anything else still aborts as it would have, with its core.
[[noreturn]] void onTerminate() {
  if (std::exception_ptr thrown = std::current_exception()) try {
      std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
      reportOutOfMemory();
      std::fputs("almanac: (it was not caught where it happened: please report it)\n", stderr);
      std::fflush(stdout);
      std::_Exit(1);
    } catch (const std::system_error& e) {
      if (e.code() == std::errc::resource_unavailable_try_again) {
        reportNoThread(e);
        std::fputs("almanac: (it was not caught where it happened: please report it)\n", stderr);
        std::fflush(stdout);
        std::_Exit(1);
      }
    } catch (...) {}
  if (gDefaultTerminate) gDefaultTerminate();
  std::abort();
}

bool parseInt(const char* s, int lo, int hi, int& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (errno || !end || *end || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseArgs(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  o.command = argv[1];
  if (o.command == "help" || o.command == "--help" || o.command == "-h") {
    o.help = true;
    return true;
  }
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      return true;
    }
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "almanac: %s needs a value\n", a.c_str());
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--source") {
      if (!value(v)) return false;
      o.source = v;
    } else if (a == "--cache") {
      if (!value(v)) return false;
      o.cache = v;
    } else if (a == "--out") {
      if (!value(v)) return false;
      o.out = v;
    } else if (a == "--host") {
      if (!value(v)) return false;
      o.host = v;
    } else if (a == "--port") {
      if (!value(v) || !parseInt(v, 0, 65535, o.port)) {
        std::fprintf(stderr, "almanac: --port takes a number from 0 to 65535\n");
        return false;
      }
    } else if (a == "--threads") {
      // Still takes the old thread-per-connection counts (128); past 64 loops there is nothing to gain.
      if (!value(v) || !parseInt(v, 1, 4096, o.threads)) {
        std::fprintf(stderr, "almanac: --threads takes a number from 1 to 4096\n");
        return false;
      }
      o.threads = std::min(o.threads, 64);
    } else if (a == "--memory") {
      if (!value(v) || !parseInt(v, 128, 1 << 20, o.memoryMegabytes)) {
        std::fprintf(stderr, "almanac: --memory takes megabytes, at least 128\n");
        return false;
      }
    } else if (a == "--timeout") {
      if (!value(v) || !parseInt(v, 1, 600, o.timeout)) {
        std::fprintf(stderr, "almanac: --timeout takes seconds from 1 to 600\n");
        return false;
      }
    } else if (a == "--preload-events") {
      o.preloadEvents = true;
    } else {
      std::fprintf(stderr, "almanac: unknown option %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

double peakMegabytes() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
  std::fclose(f);
  return kb / 1024.0;
}

bool makeDirs(const std::string& path) {
  std::string cur;
  for (size_t i = 0; i <= path.size(); ++i) {
    if ((i == path.size() || path[i] == '/') && !cur.empty()) {
      struct stat st;
      if (::stat(cur.c_str(), &st) != 0 && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) cur += path[i];
  }
  return true;
}

// Writes through a temporary file, so a reader never sees half a file.
bool writeFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Held while the data cache is prepared, so that a stop never leaves tar writing into it.
std::mutex gPreparing;

bool ensurePrepared(const Options& o) {
  std::lock_guard<std::mutex> lock(gPreparing);
  DataCache cache(o.source, o.cache);
  if (cache.isPrepared()) return true;
  std::string error;
  if (!cache.prepare(&error)) {
    std::fprintf(stderr, "almanac: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The cache's record as prepare last wrote it, read again once prepare has replaced it (written aside, renamed
// in). One that fails its proof (read before the stamp is written, say) is looked for again at each check.
std::shared_ptr<InputRecord> cacheRecord(const Options& o) {
  DataCache cache(o.source, o.cache);
  return std::make_shared<InputRecord>([cache](std::string* why) { return cache.manifest(why); },
                                       std::vector<std::string>{o.cache + "/.almanac-manifest"});
}

// record: the cache's, which every file read is held to.
bool loadData(const Options& o, BaseballData& data, const InputRecord& record) {
  // A file that could not be unpacked fails only what it feeds: the judge finds it missing or unlike its line.
  if (!ensurePrepared(o))
    std::fprintf(
        stderr,
        "almanac: going on with the files that were unpacked; the documents of those that were not are refused "
        "until `almanac prepare` puts them in place\n");
  std::printf("reading the data in %s\n", o.cache.c_str());
  std::fflush(stdout);
  std::string error;
  auto now = record.current();
  if (now->files.empty()) {
    // Nothing to hold the files to: never served unchecked.
    std::fprintf(stderr,
                 "almanac: %s has no record of the files unpacked into it%s: run `almanac prepare --cache %s`\n",
                 o.cache.c_str(), now->why.empty() ? "" : (" (" + now->why + ")").c_str(), o.cache.c_str());
    return false;
  }
  if (!data.load(o.cache, true, &error, &record)) {
    std::fprintf(stderr, "almanac: %s\n", error.c_str());
    return false;
  }
  for (const std::string& fault : data.damagedFiles())
    std::fprintf(stderr,
                 "almanac: %s: every document that may be made from it is refused (run `almanac prepare`, then "
                 "start again)\n",
                 fault.c_str());
  std::printf("read %d games of %d-%d and %d team seasons in %.1f s\n", data.loadStats().games, data.firstYear(),
              data.lastYear(), data.loadStats().teamSeasons, data.loadStats().seconds);
  std::fflush(stdout);
  return true;
}

int runPrepare(const Options& o) {
  DataCache cache(o.source, o.cache);
  std::string error;
  if (!cache.prepare(&error)) {
    std::fprintf(stderr, "almanac: %s\n", error.c_str());
    return 1;
  }
  std::printf("peak memory %.0f MB\n", peakMegabytes());
  return 0;
}

int runTeams(const Options& o) {
  ClubTable table;
  std::string error;
  if (!table.loadBuiltIn(&error)) {
    std::fprintf(stderr, "almanac: %s\n", error.c_str());
    return 1;
  }
  std::string dir = o.out + "/xml";
  std::string path = dir + "/teams.xml";
  if (!makeDirs(dir) || !writeFile(path, table.teamListXml())) {
    std::fprintf(stderr, "almanac: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("wrote %s (%zu clubs)\n", path.c_str(), table.identities().size());
  return 0;
}

int runStandings(const Options& o) {
  auto start = std::chrono::steady_clock::now();
  BaseballData data;
  gStep.set("reading the data in", o.cache);
  if (!loadData(o, data, *cacheRecord(o))) return 1;
  if (!data.damagedFiles().empty()) return 1;
  std::string dir = o.out + "/xml/standings";
  gStep.set("writing the standings into", dir);
  if (!makeDirs(dir)) {
    std::fprintf(stderr, "almanac: cannot create %s: %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  DocumentRenderer renderer(data, nullptr);
  std::atomic<int> nextYear{data.firstYear()};
  std::atomic<long> bytes{0};
  std::atomic<int> written{0};
  std::atomic<bool> failed{false};
  unsigned hw = std::thread::hardware_concurrency();
  int workers = static_cast<int>(std::max(1u, std::min(hw ? hw : 1u, 4u)));
  std::printf("writing the standings of %d-%d into %s\n", data.firstYear(), data.lastYear(), dir.c_str());
  std::fflush(stdout);
  // What a worker throws (out of memory) stops the others and is thrown again here, once all are joined.
  std::vector<std::exception_ptr> thrown(static_cast<size_t>(workers));
  auto work = [&](size_t w) {
    try {
      for (int y = nextYear++; y <= data.lastYear() && !failed; y = nextYear++) {
        std::string text = renderer.standings(y);
        std::string path = dir + "/" + std::to_string(y) + ".xml";
        if (!writeFile(path, text)) {
          std::fprintf(stderr, "almanac: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
          failed = true;
          return;
        }
        bytes += static_cast<long>(text.size());
        int n = ++written;
        if (n % 25 == 0) {
          std::printf("  %d seasons written\n", n);
          std::fflush(stdout);
        }
      }
    } catch (...) {
      thrown[w] = std::current_exception();
      failed = true;
    }
  };
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w) try {
      pool.emplace_back(work, static_cast<size_t>(w));
    } catch (const std::exception&) {
      break;  // no more threads (or memory for one) to be had: fewer write
    }
  work(0);
  for (auto& t : pool) t.join();
  for (const std::exception_ptr& e : thrown)
    if (e) std::rethrow_exception(e);
  if (failed) return 1;
  std::printf("wrote %d standings files (%.1f MB) in %.1f s; peak memory %.0f MB\n", written.load(), bytes / 1048576.0,
              since(start), peakMegabytes());
  return 0;
}

// Thousands of connections need as many descriptors as the system allows this process.
void raiseDescriptorLimit() {
  rlimit lim;
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= lim.rlim_max) return;
  rlim_t wanted = lim.rlim_max;
  lim.rlim_cur = wanted;
  if (::setrlimit(RLIMIT_NOFILE, &lim) != 0)
    std::fprintf(stderr, "almanac: note: cannot raise the open-file limit to %llu (%s); fewer clients can connect\n",
                 static_cast<unsigned long long>(wanted), std::strerror(errno));
}

// Takes the stop signals on a thread of its own and runs stop on the first; ends with the scope.
class StopThread {
 public:
  StopThread(const sigset_t& signals, std::function<void()> stop) : signals_(signals), stop_(std::move(stop)) {
    thread_ = std::thread([this] {
      int sig = 0;
      sigwait(&signals_, &sig);
      if (ended_.exchange(true)) return;  // woken by end()
      std::printf("stopping (signal %d)\n", sig);
      std::fflush(stdout);
      stop_();
    });
  }
  ~StopThread() { end(); }
  void end() {
    if (!ended_.exchange(true)) pthread_kill(thread_.native_handle(), SIGTERM);
    if (thread_.joinable()) thread_.join();
  }

 private:
  sigset_t signals_;
  std::function<void()> stop_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

int runServe(const Options& o) {
  // Signals are taken by one thread that stops the server; the others never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that goes away in the middle of an answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  raiseDescriptorLimit();

  // Few allocator arenas: freed documents are reused instead of piling up per thread.
  mallopt(M_ARENA_MAX, 2);
  auto start = std::chrono::steady_clock::now();
  BaseballData data;
  const size_t ceiling = static_cast<size_t>(o.memoryMegabytes) << 20;
  // The kept documents get what the data and the event files' indexes leave (about 200 MB of 512).
  // One record for every check, read again when prepare rewrites it.
  const std::shared_ptr<InputRecord> record = cacheRecord(o);
  PlayByPlay playByPlay(o.cache, record);
  DocumentStore store(data, &playByPlay, ceiling / 2);
  store.setResidentCeiling(ceiling);
  DataServer::Options so;
  so.host = o.host;
  so.port = o.port;
  so.threads = o.threads;
  so.timeoutSeconds = o.timeout;
  // Answers waiting for clients that do not read keep their documents alive, dropped from the store or not.
  so.queueBudgetBytes = ceiling / 4;
  DataServer server(store, so);
  // The port first, so that a taken one is reported at once; clients that connect while the data is
  // read wait in the listening queue.
  std::string error;
  if (!server.bind(&error)) {
    std::fprintf(stderr, "almanac: %s\n", error.c_str());
    return 1;
  }
  // A stop while the data is read is obeyed at once too.
  std::atomic<bool> serving{false};
  StopThread stopper(stopSignals, [&] {
    if (serving) return server.stop();
    // Nothing to finish but an unpack under way, which is left whole for the next start.
    std::lock_guard<std::mutex> lock(gPreparing);
    std::_Exit(0);
  });
  if (!loadData(o, data, *record)) return 1;
  if (o.preloadEvents) {
    auto t = std::chrono::steady_clock::now();
    int seasons = 0;
    for (int y = data.firstYear(); y <= data.lastYear(); ++y) try {
        seasons += playByPlay.loadSeason(y) ? 1 : 0;
      } catch (const std::exception& e) {
        // Read again on first use.
        std::fprintf(stderr, "almanac: %s\n", e.what());
      }
    std::printf("read the event files of %d seasons in %.1f s\n", seasons, since(t));
  }
  // An IPv6 address stands in brackets in a URL.
  const std::string urlHost = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
  std::printf(
      "serving http://%s:%d/ (%zu clubs, %d games) after %.1f s, peak memory %.0f MB, ceiling %d MB; Ctrl-C stops\n",
      urlHost.c_str(), server.port(), data.clubs().size(), data.loadStats().games, since(start), peakMegabytes(),
      o.memoryMegabytes);
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  std::printf("at most %d clients at once (open-file limit %llu); answers waiting for clients may pin %zu MB\n",
              server.connectionCap(), static_cast<unsigned long long>(files.rlim_cur), so.queueBudgetBytes >> 20);
  std::fflush(stdout);
  serving = true;
  const bool served = server.run();
  stopper.end();
  std::printf("stopped after serving %zu documents; peak memory %.0f MB\n", store.cachedDocuments(), peakMegabytes());
  return served ? 0 : 1;
}

bool isCommand(const std::string& c) { return c == "prepare" || c == "standings" || c == "teams" || c == "serve"; }

int run(int argc, char** argv) {
  Options o;
  if (!parseArgs(argc, argv, o)) {
    usage(stderr);
    return 2;
  }
  if (o.help && (isCommand(o.command) || o.command == "help" || o.command == "--help" || o.command == "-h")) {
    usage(stdout);
    if (std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "almanac: cannot write the usage: %s\n", std::strerror(errno));
    return 1;
  }
  if (o.command == "prepare") {
    gStep.set("preparing the data cache in", o.cache);
    return runPrepare(o);
  }
  if (o.command == "standings") return runStandings(o);
  if (o.command == "teams") {
    gStep.set("writing the team list into", o.out);
    return runTeams(o);
  }
  if (o.command == "serve") {
    gStep.set("reading the data to serve from", o.cache);
    return runServe(o);
  }
  std::fprintf(stderr, "almanac: unknown command %s\n", o.command.c_str());
  usage(stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  gDefaultTerminate = std::set_terminate(onTerminate);
  // Whatever ran out, what it held is freed on the way here, so the message has room.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory();
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again) throw;
    reportNoThread(e);
  }
  return 1;
}
