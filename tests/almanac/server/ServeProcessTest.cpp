// The serve command as a process: SIGTERM ends it at once whatever its clients do, and its resident memory
// stays under --memory over passes over many games.
#include "RawHttp.h"
#include "ToolsTestSupport.h"
#include "waitLimit.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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

struct Serve {
  pid_t pid = -1;
  int port = 0;
  int out = -1;
  ~Serve() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
};

// Starts `almanac serve --port 0 ...` and waits for its "serving" line, or for its end.
void start(Serve& s, std::vector<std::string> extra) {
  std::vector<std::string> args = {ZEPHLIN_ALMANAC,     "serve",   "--port",  "0", "--source",
                                   ZEPHLIN_TEST_SOURCE, "--cache", cacheDir()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int pipeFds[2];
  ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  ASSERT_EQ(::posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  s.out = pipeFds[0];
  std::string text;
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

}  // namespace
