// The serve command as a process: SIGTERM ends it at once whatever its clients do, its resident memory stays
// under --memory over passes over many games and beside thousands of clients that never read, and a flood of
// clients under a low open-file limit is refused at the door instead of starving a season's files.
#include "DocumentStore.h"
#include "RawHttp.h"
#include "TestServer.h"
#include "ToolsTestSupport.h"
#include "waitLimit.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
using namespace toolstest;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Serve {
  pid_t pid = -1;
  int port = 0;
  int out = -1;
  std::string log;  // standard output and error so far
  ~Serve() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
};

// Reads what the server printed for up to millis.
void readLog(Serve& s, int millis) {
  const auto end = Clock::now() + std::chrono::milliseconds(millis);
  for (;;) {
    const int left =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    pollfd p{s.out, POLLIN, 0};
    if (::poll(&p, 1, std::max(0, left)) <= 0) return;
    char buf[4096];
    ssize_t n = ::read(s.out, buf, sizeof buf);
    if (n <= 0) return;
    s.log.append(buf, static_cast<size_t>(n));
  }
}

// Starts `almanac serve --port 0 ...` and waits for its "serving" line, or for its end. openFiles: the
// server's own open-file limit, soft and hard (0: the test's).
void start(Serve& s, std::vector<std::string> extra, int openFiles = 0) {
  std::vector<std::string> args = {ZEPHLIN_ALMANAC,     "serve",   "--port",  "0", "--source",
                                   ZEPHLIN_TEST_SOURCE, "--cache", cacheDir()};
  args.insert(args.end(), extra.begin(), extra.end());
  if (openFiles > 0)
    args.insert(args.begin(), {"/bin/sh", "-c", "ulimit -n " + std::to_string(openFiles) + " && exec \"$0\" \"$@\""});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  ASSERT_EQ(::posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  s.out = pipeFds[0];
  std::string& text = s.log;
  const auto limit = waitLimit::seconds(180);
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    size_t at = text.find("serving http://127.0.0.1:");
    if (at != std::string::npos && text.find('/', at + 25) != std::string::npos) {
      s.port = std::atoi(text.c_str() + at + 25);
      return;
    }
    pollfd p{s.out, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(s.out, buf, sizeof buf);
    ASSERT_GT(n, 0) << "the server ended before serving: " << text;
    text.append(buf, static_cast<size_t>(n));
  }
  FAIL() << "no serving line within " << limit.count() << " s (a busy machine: raise ZEPHLIN_WAIT_SCALE): " << text;
}

size_t residentOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// Processor time the process has used.
double cpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = text.rfind(')');
  if (at == std::string::npos) return 0;
  std::istringstream fields(text.substr(at + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST(ServeProcess, SigtermEndsItAtOnceWhateverTheClientsDo) {
  Serve s;
  start(s, {});
  std::vector<std::unique_ptr<RawHttp>> dripping, deaf, idle;
  for (int i = 0; i < 300; ++i) dripping.push_back(std::make_unique<RawHttp>(s.port));
  std::string many;
  for (int i = 0; i < 50; ++i) many += RawHttp::get("/BOS2004.xml");
  for (int i = 0; i < 100; ++i) {
    deaf.push_back(std::make_unique<RawHttp>(s.port));
    deaf.back()->send(many);
    idle.push_back(std::make_unique<RawHttp>(s.port));
  }
  std::atomic<bool> done{false};
  std::thread drip([&] {
    for (size_t i = 0; !done; ++i) {
      for (auto& d : dripping) d->send("G");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto start = Clock::now();
  ASSERT_EQ(::kill(s.pid, SIGTERM), 0);
  int status = 0;
  pid_t ended = 0;
  // A server that waited for these clients would wait for ever: they never finish a request nor read.
  const auto limit = waitLimit::seconds(30);
  while (ended == 0 && Clock::now() - start < limit) {
    ended = ::waitpid(s.pid, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  double secs = std::chrono::duration<double>(Clock::now() - start).count();
  done = true;
  drip.join();
  ASSERT_EQ(ended, s.pid) << "still running " << limit.count() << " s after SIGTERM";
  s.pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::printf("stopped %.2f s after SIGTERM with 500 clients connected\n", secs);
}

// Two passes over every game of three seasons with play-by-play: more than the ceiling in documents.
TEST(ServeProcess, ResidentMemoryStaysUnderTheCeiling) {
  const size_t ceiling = 200u << 20;
  Serve s;
  start(s, {"--memory", "200"});
  std::vector<std::string> paths;
  for (const auto& g : data().games())
    if (g.date / 10000 >= 2002 && g.date / 10000 <= 2004) paths.push_back("/" + g.id(data()) + ".xml");
  ASSERT_GT(paths.size(), 7000u);
  size_t peak = 0, answered = 0, bytes = 0, failures = 0;
  const size_t batch = 16;
  std::vector<std::unique_ptr<RawHttp>> conns;
  for (int i = 0; i < 4; ++i) conns.push_back(std::make_unique<RawHttp>(s.port));
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < paths.size(); i += batch * conns.size()) {
      for (size_t c = 0; c < conns.size(); ++c) {
        std::string requests;
        for (size_t k = i + c * batch; k < std::min(paths.size(), i + (c + 1) * batch); ++k)
          requests += RawHttp::get(paths[k]);
        conns[c]->send(requests);
      }
      for (size_t c = 0; c < conns.size(); ++c)
        for (size_t k = i + c * batch; k < std::min(paths.size(), i + (c + 1) * batch); ++k) {
          auto r = conns[c]->read(static_cast<int>(waitLimit::seconds(30).count()) * 1000);
          ASSERT_TRUE(r.ok) << paths[k];
          failures += r.status != 200;
          bytes += r.body.size();
          ++answered;
        }
      peak = std::max(peak, residentOf(s.pid));
    }
  EXPECT_EQ(failures, 0u);
  EXPECT_GT(bytes, ceiling) << "the passes do not go past the ceiling";
  EXPECT_LT(peak, ceiling) << "resident " << (peak >> 20) << " MB";
  std::printf("%zu games in 2 passes (%zu MB of documents): resident at most %zu MB of %zu\n", answered, bytes >> 20,
              peak >> 20, ceiling >> 20);
}

// The test's own clients: thousands of connections are as many descriptors here.
void raiseOwnDescriptorLimit(rlim_t wanted) {
  rlimit lim;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
  ASSERT_GE(lim.rlim_max, wanted) << "the hard open-file limit is too low for this test";
  if (lim.rlim_cur < wanted) {
    lim.rlim_cur = wanted;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lim), 0);
  }
}

std::string reference(const std::string& path) {
  std::shared_ptr<const DocumentStore::Document> doc;
  EXPECT_EQ(TestServer::sharedStore().find(path, doc), DocumentStore::Status::Ok) << path;
  return doc ? doc->body : "";
}

// Under a low open-file limit, idle clients held open until the server refuses more: the first request for
// a season's game still finds the descriptors its event files need, and is answered whole.
TEST(ServeProcess, ClientsPastTheCapLeaveRoomForASeasonsFiles) {
  ASSERT_NO_FATAL_FAILURE(raiseOwnDescriptorLimit(1024));
  const std::string game = "/NYA196104150.xml";
  const std::string whole = reference(game);
  ASSERT_NE(whole.find("<playbyplay>"), std::string::npos);
  Serve s;
  ASSERT_NO_FATAL_FAILURE(start(s, {"--threads", "4", "--timeout", "120"}, 128));
  RawHttp asker(s.port);
  asker.send(RawHttp::get("/NYA.xml"));
  ASSERT_EQ(asker.read().status, 200);

  std::vector<std::unique_ptr<RawHttp>> idle;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawHttp>(s.port));
  // Past the cap a client is closed at once; those under it stay.
  int refused = 0;
  for (auto& c : idle) refused += c->closedWithin(20);
  readLog(s, 200);
  const size_t cap = s.log.find("at most");
  std::printf("%d of 300 idle clients refused; %s", refused,
              s.log.substr(cap, s.log.find('\n', cap) - cap + 1).c_str());
  EXPECT_GT(refused, 0) << "no client was refused under an open-file limit of 128";
  EXPECT_LT(refused, 300) << "every client was refused";
  EXPECT_NE(s.log.find("ulimit -n"), std::string::npos) << "the refusals are not reported: " << s.log;

  // While the idle clients hold every slot: the season's files still find their descriptors.
  asker.send(RawHttp::get(game));
  auto r = asker.read(static_cast<int>(waitLimit::seconds(60).count()) * 1000);
  ASSERT_TRUE(r.ok) << "no answer";
  readLog(s, 200);
  EXPECT_EQ(r.status, 200) << "the clients under the cap left the season's files too few descriptors: " << s.log;
  EXPECT_TRUE(r.body == whole) << "a game of " << r.body.size() << " bytes, not the whole " << whole.size();
  EXPECT_EQ(r.header("cache-control"), "public, max-age=31536000, immutable");
}

// The cap the start-up line announces: "at most N clients at once".
int announcedCap(const Serve& s) {
  const size_t at = s.log.find("at most ");
  return at == std::string::npos ? -1 : std::atoi(s.log.c_str() + at + 8);
}

// The first home game of a club in each of the years, as request paths.
std::vector<std::string> gamesAtHome(const std::string& club, const std::vector<int>& years) {
  std::vector<std::string> paths;
  for (int year : years)
    for (const auto& g : data().games()) {
      const std::string id = g.id(data());
      if (g.date / 10000 == year && id.compare(0, club.size(), club) == 0) {
        paths.push_back("/" + id + ".xml");
        break;
      }
    }
  return paths;
}

int millisOf(std::chrono::seconds limit) { return static_cast<int>(limit.count()) * 1000; }

// Under a low open-file limit exactly the clients announced are served at once: each of them is answered and stays,
// and the next one is refused at once.
TEST(ServeProcess, TheAnnouncedClientSlotsAreAllGivenAndNoMore) {
  ASSERT_NO_FATAL_FAILURE(raiseOwnDescriptorLimit(1024));
  Serve s;
  // One event loop, so that clients are taken in the order they connect.
  ASSERT_NO_FATAL_FAILURE(start(s, {"--threads", "1", "--timeout", "120"}, 64));
  const int cap = announcedCap(s);
  ASSERT_GT(cap, 1) << s.log;
  std::vector<std::unique_ptr<RawHttp>> clients;
  for (int i = 0; i < cap; ++i) {
    clients.push_back(std::make_unique<RawHttp>(s.port));
    clients.back()->send(RawHttp::get("/XYZ.xml"));
    auto r = clients.back()->read(millisOf(waitLimit::seconds(30)));
    ASSERT_TRUE(r.ok && r.status == 404) << "client " << i + 1 << " of the " << cap << " announced is not served";
  }
  RawHttp next(s.port);
  ASSERT_TRUE(next.connected());
  EXPECT_TRUE(next.closedWithin(millisOf(waitLimit::seconds(30)))) << "client " << cap + 1 << " of " << cap << " stays";
  for (size_t i = 0; i < clients.size(); ++i) {
    clients[i]->send(RawHttp::get("/XYZ.xml"));
    EXPECT_EQ(clients[i]->read(millisOf(waitLimit::seconds(30))).status, 404) << "client " << i + 1 << " was dropped";
  }
  readLog(s, 200);
  EXPECT_NE(s.log.find("1 clients refused"), std::string::npos) << "the refusal is not reported: " << s.log;
}

int openDescriptorsOf(pid_t pid) {
  std::error_code error;
  int n = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
       it.increment(error))
    ++n;
  return error ? -1 : n;
}

// Every client slot taken, each render worker reads a season nobody has asked for yet at the same time: the
// descriptors kept from the clients are enough for all of them, and every answer is whole. A file is held
// only while it is read, so reads rarely overlap enough to run short: the room is also counted, from outside,
// against what the workers' reads may hold at once (a season on up to four threads and the game's own file).
TEST(ServeProcess, EveryClientSlotTakenEverySeasonLoadsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(raiseOwnDescriptorLimit(1024));
  // A game with play-by-play of each season: its first request reads the season's event files.
  std::vector<std::string> games, whole;
  for (int year : {1927, 1941, 1951, 1961, 1990, 1992, 1994, 1996, 1998, 2000, 2002, 2004, 2006, 2008, 2010, 2012})
    for (const auto& g : data().games()) {
      const std::string path = "/" + g.id(data()) + ".xml";
      if (g.date / 10000 != year) continue;
      std::string body = reference(path);
      if (body.find("<playbyplay>") == std::string::npos) continue;
      games.push_back(path);
      whole.push_back(std::move(body));
      break;
    }
  constexpr size_t kWorkers = 16;
  constexpr int kOpenFiles = 256, kHeldByARead = 4 + 1;
  ASSERT_EQ(games.size(), kWorkers) << "seasons without play-by-play";
  Serve s;
  ASSERT_NO_FATAL_FAILURE(start(s, {"--threads", std::to_string(kWorkers), "--timeout", "120"}, kOpenFiles));
  const int cap = announcedCap(s);
  ASSERT_GT(cap, static_cast<int>(kWorkers)) << s.log;
  std::vector<std::unique_ptr<RawHttp>> askers, idle;
  for (int i = 0; i < cap; ++i) {
    auto c = std::make_unique<RawHttp>(s.port);
    c->send(RawHttp::get("/XYZ.xml"));
    ASSERT_EQ(c->read(millisOf(waitLimit::seconds(30))).status, 404) << "client " << i + 1 << " of " << cap;
    (i < static_cast<int>(kWorkers) ? askers : idle).push_back(std::move(c));
  }
  const int open = openDescriptorsOf(s.pid);
  ASSERT_GT(open, cap) << "the server's descriptors cannot be counted";
  EXPECT_GE(kOpenFiles - open, static_cast<int>(kWorkers) * kHeldByARead)
      << "every slot taken, " << open << " of " << kOpenFiles << " descriptors are open: too few are left for "
      << kWorkers << " workers' season reads";
  for (size_t i = 0; i < kWorkers; ++i) askers[i]->send(RawHttp::get(games[i]));
  for (size_t i = 0; i < kWorkers; ++i) {
    auto r = askers[i]->read(millisOf(waitLimit::seconds(60)));
    ASSERT_TRUE(r.ok) << games[i] << ": no answer";
    readLog(s, 200);
    EXPECT_EQ(r.status, 200) << games[i] << ": " << s.log;
    EXPECT_TRUE(r.body == whole[i]) << games[i] << ": " << r.body.size() << " bytes, not the whole " << whole[i].size();
  }
}

size_t virtualSizeOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 7, "VmSize:") == 0) return std::stoul(line.substr(7)) * 1024;
  return 0;
}

// With its address space cut to just above what it uses, first requests for games of many seasons (each reads a
// season's event files) fail with 503 or are answered whole, and the server goes on serving; once memory is there
// again every one is answered whole.
TEST(ServeProcess, OutOfMemoryFailsAnswersNotTheServer) {
  std::vector<int> years;
  for (int year = 1990; year <= 2004; ++year) years.push_back(year);
  const std::vector<std::string> games = gamesAtHome("BOS", years);
  ASSERT_EQ(games.size(), years.size());
  std::vector<std::string> whole;
  for (const auto& g : games) whole.push_back(reference(g));
  Serve s;
  ASSERT_NO_FATAL_FAILURE(start(s, {"--timeout", "120", "--threads", "2"}));
  // Serving with all its threads (the main one and the second loop, the signals' and two workers) before the limit
  // is cut: a server that cannot start is not what this is about.
  RawHttp first(s.port);
  first.send(RawHttp::get("/XYZ.xml"));
  ASSERT_EQ(first.read(millisOf(waitLimit::seconds(30))).status, 404);
  const auto threadsOf = [&] {
    std::ifstream in("/proc/" + std::to_string(s.pid) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.compare(0, 8, "Threads:") == 0) return std::stoi(line.substr(8));
    return 0;
  };
  for (auto begin = Clock::now(); threadsOf() < 5 && Clock::now() - begin < waitLimit::seconds(30);)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(threadsOf(), 5) << "the server's threads never started";
  rlimit unlimited{}, lowered{};
  ASSERT_EQ(::prlimit(s.pid, RLIMIT_AS, nullptr, &unlimited), 0) << std::strerror(errno);
  const size_t size = virtualSizeOf(s.pid);
  ASSERT_GT(size, 0u);
  // So little that rendering a document fails too, not only reading a season.
  constexpr size_t kMargin = 2u << 20;
  lowered.rlim_cur = size + kMargin;
  lowered.rlim_max = unlimited.rlim_max;
  ASSERT_EQ(::prlimit(s.pid, RLIMIT_AS, &lowered, nullptr), 0) << std::strerror(errno);
  // A few at a time on connections of their own, as clients would ask.
  int failed = 0, closed = 0;
  for (size_t i = 0; i < games.size(); i += 3) {
    std::vector<std::unique_ptr<RawHttp>> asking;
    for (size_t k = i; k < std::min(games.size(), i + 3); ++k) {
      asking.push_back(std::make_unique<RawHttp>(s.port));
      asking.back()->send(RawHttp::get(games[k]));
    }
    for (size_t k = i; k < std::min(games.size(), i + 3); ++k) {
      auto r = asking[k - i]->read(millisOf(waitLimit::seconds(60)));
      if (!r.ok) {
        // A client the server had no memory to take at all may only be closed.
        ++closed;
        continue;
      }
      if (r.status == 503) {
        ++failed;
        EXPECT_EQ(r.header("cache-control"), "no-store") << games[k];
        EXPECT_EQ(r.header("retry-after"), "60") << games[k];
      } else {
        EXPECT_EQ(r.status, 200) << games[k];
        EXPECT_TRUE(r.body == whole[k]) << games[k] << ": " << r.body.size() << " bytes, not the whole "
                                        << whole[k].size();
      }
    }
  }
  ASSERT_EQ(::waitpid(s.pid, nullptr, WNOHANG), 0) << "the server ended under the lowered limit";
  {
    // Still answering, if only to say it is short of memory.
    RawHttp probe(s.port);
    probe.send(RawHttp::get("/XYZ.xml"));
    const int status = probe.read(millisOf(waitLimit::seconds(30))).status;
    EXPECT_TRUE(status == 404 || status == 503) << "the server no longer serves: " << status;
  }
  ASSERT_EQ(::prlimit(s.pid, RLIMIT_AS, &unlimited, nullptr), 0) << std::strerror(errno);
  RawHttp again(s.port);
  again.send(RawHttp::get("/XYZ.xml"));
  EXPECT_EQ(again.read(millisOf(waitLimit::seconds(30))).status, 404) << "memory there again";
  for (size_t k = 0; k < games.size(); ++k) {
    again.send(RawHttp::get(games[k]));
    auto r = again.read(millisOf(waitLimit::seconds(60)));
    ASSERT_TRUE(r.ok) << games[k] << ": no answer once memory is there again";
    EXPECT_EQ(r.status, 200) << games[k];
    EXPECT_TRUE(r.body == whole[k]) << games[k] << ": not the whole document once memory is there again";
  }
  readLog(s, 200);
  std::printf(
      "%d of %zu first requests failed and %d were closed under an address-space limit %zu MB above the "
      "server's size\n",
      failed, games.size(), closed, kMargin >> 20);
  if (failed + closed > 0) {
    EXPECT_NE(s.log.find("memory"), std::string::npos) << "the log does not say what failed: " << s.log;
  }
}

// Two thousand clients that ask for different game documents and never read: what their answers pin is held
// against the ceiling, and a client that reads is still answered.
TEST(ServeProcess, ClientsThatNeverReadStayUnderTheCeiling) {
  ASSERT_NO_FATAL_FAILURE(raiseOwnDescriptorLimit(4096));
  // The data alone takes about 70 MB, more than the store and the queues leave it of so low a ceiling; the
  // margin is for each connection's 16 KB of unread input (32 MB here) and the allocator's slack, not for answers.
  const size_t ceiling = 128u << 20, margin = 48u << 20;
  Serve s;
  ASSERT_NO_FATAL_FAILURE(start(s, {"--memory", "128", "--timeout", "120", "--threads", "2"}));
  std::vector<std::string> paths;
  for (const auto& g : data().games())
    if (g.date / 10000 >= 1995 && g.date / 10000 <= 2004) paths.push_back("/" + g.id(data()) + ".xml");
  ASSERT_GT(paths.size(), 20000u);
  const size_t clients = 2000, each = 32;
  std::vector<std::unique_ptr<RawHttp>> deaf;
  size_t peak = 0, sent = 0;
  for (size_t i = 0; i < clients; ++i) {
    // A small receive buffer takes a handful of answers from the kernel, so that the rest wait in the server.
    deaf.push_back(std::make_unique<RawHttp>(s.port, 4096));
    ASSERT_TRUE(deaf.back()->connected()) << "client " << i << ": " << std::strerror(errno);
    // More than the server reads ahead of its answers, so that what is left waits in the kernel for it.
    std::string requests;
    for (size_t k = 0; requests.size() < (24u << 10); ++k)
      requests += RawHttp::get(paths[(i * each + k % each) % paths.size()]);
    ssize_t n = ::send(deaf.back()->fd(), requests.data(), requests.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    sent += n == static_cast<ssize_t>(requests.size());
    if (i % 100 == 0) peak = std::max(peak, residentOf(s.pid));
  }
  EXPECT_EQ(sent, clients) << "requests that did not reach the server";
  // Until the server has done what it will for them: it stops using the processor.
  const auto limit = waitLimit::seconds(180);
  bool idle = false;
  for (auto begin = Clock::now(); !idle && Clock::now() - begin < limit;) {
    const double cpu = cpuSecondsOf(s.pid);
    for (int i = 0; i < 20; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      peak = std::max(peak, residentOf(s.pid));
    }
    idle = cpuSecondsOf(s.pid) - cpu < 0.1;
  }
  EXPECT_TRUE(idle) << "the server still busy after " << limit.count() << " s";
  auto started = Clock::now();
  RawHttp reader(s.port);
  reader.send(RawHttp::get("/NYA.xml"));
  auto r = reader.read(static_cast<int>(waitLimit::seconds(30).count()) * 1000);
  EXPECT_TRUE(r.ok && r.status == 200) << "a client that reads is not answered";
  const double waited = std::chrono::duration<double>(Clock::now() - started).count();
  peak = std::max(peak, residentOf(s.pid));
  EXPECT_LT(peak, ceiling + margin) << "resident " << (peak >> 20) << " MB";
  std::printf(
      "%zu clients asking for %zu games each, never reading: resident at most %zu MB (ceiling %zu MB); a "
      "reading client answered in %.3f s\n",
      clients, each, peak >> 20, ceiling >> 20, waited);
  deaf.clear();
}

}  // namespace
