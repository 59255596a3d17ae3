// How long a client that reads waits beside clients that never do: `almanac serve --memory 128` (with --threads 1,
// then the default), a reading client's 6 sequential and 6 pipelined game requests alone, then again beside 400
// clients that each pipeline 24 KB of game requests and never read: at once (while the server reads their
// requests and the seasons they ask for) and once it has settled. Each round starts a server of its own; the
// table is the median of the rounds, with the lowest and highest beside it.
//
//   nonReadersBench ALMANAC SOURCE CACHE [ROUNDS]
#include "BaseballData.h"
#include "benchTiming.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using benchTiming::clock_type;

constexpr int kNonReaders = 400;
constexpr size_t kNonReaderBytes = 24 << 10;
constexpr int kAsked = 6;

struct Server {
  pid_t pid = -1;
  int port = 0;
  ~Server() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

// Starts the server and waits for its serving line; its output after that goes to /dev/null.
bool start(Server& s, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = ::posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    s.pid = -1;
    return false;
  }
  std::string text;
  const auto end = clock_type::now() + std::chrono::seconds(180);
  while (clock_type::now() < end) {
    const size_t at = text.find("serving http://127.0.0.1:");
    if (at != std::string::npos && text.find('/', at + 25) != std::string::npos) {
      s.port = std::atoi(text.c_str() + at + 25);
      // The pipe is left open and unread: the server writes little after its start-up.
      return true;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  std::fprintf(stderr, "nonReadersBench: the server did not start: %s\n", text.c_str());
  return false;
}

int connectTo(int port, int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string get(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// Reads `count` answers whole; false on an error status, a close or 60 s without them.
bool readAnswers(int fd, int count) {
  std::string in;
  char buf[65536];
  const auto end = clock_type::now() + std::chrono::seconds(60);
  while (count > 0) {
    const size_t head = in.find("\r\n\r\n");
    if (head != std::string::npos) {
      if (in.compare(0, 12, "HTTP/1.1 200") != 0) {
        std::fprintf(stderr, "nonReadersBench: %s\n", in.substr(0, in.find("\r\n")).c_str());
        return false;
      }
      const size_t at = in.find("Content-Length: ");
      const size_t length = at < head ? std::strtoul(in.c_str() + at + 16, nullptr, 10) : 0;
      if (in.size() >= head + 4 + length) {
        in.erase(0, head + 4 + length);
        --count;
        continue;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in.append(buf, static_cast<size_t>(n));
  }
  return true;
}

double cpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.rfind(')');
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

// A reading client's requests for games of a season already read: one after another, then all at once.
struct Timing {
  double sequential = -1, pipelined = -1;
};

Timing measure(int port, const std::vector<std::string>& paths, size_t& next) {
  Timing t;
  const int fd = connectTo(port);
  if (fd < 0) return t;
  auto begin = clock_type::now();
  bool ok = true;
  for (int i = 0; i < kAsked && ok; ++i) {
    const std::string r = get(paths[next++ % paths.size()]);
    ok = ::send(fd, r.data(), r.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(r.size()) && readAnswers(fd, 1);
  }
  if (ok) t.sequential = benchTiming::millisSince(begin);
  std::string all;
  for (int i = 0; i < kAsked; ++i) all += get(paths[next++ % paths.size()]);
  begin = clock_type::now();
  if (ok && ::send(fd, all.data(), all.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(all.size()) &&
      readAnswers(fd, kAsked))
    t.pipelined = benchTiming::millisSince(begin);
  ::close(fd);
  return t;
}

struct Row {
  std::vector<double> aloneSequential, alonePipelined, floodSequential, floodPipelined, besideSequential,
      besidePipelined;
};

void round(const std::vector<std::string>& base, const std::vector<std::string>& readerGames,
           const std::vector<std::string>& floodGames, Row& row) {
  Server s;
  if (!start(s, base)) return;
  size_t next = 0;
  // The reader's season is read first, so that both figures are of games rendered from memory.
  Timing warm = measure(s.port, readerGames, next);
  if (warm.sequential < 0) return;
  Timing alone = measure(s.port, readerGames, next);
  std::vector<int> deaf;
  for (int i = 0; i < kNonReaders; ++i) {
    const int fd = connectTo(s.port, 4096);
    if (fd < 0) break;
    std::string requests;
    for (size_t k = 0; requests.size() < kNonReaderBytes; ++k)
      requests += get(floodGames[(static_cast<size_t>(i) * 32 + k % 32) % floodGames.size()]);
    (void)::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    deaf.push_back(fd);
  }
  // At once, while the server reads their requests and the seasons they need.
  Timing flood = measure(s.port, readerGames, next);
  // Once the server has done what it will for them: it stops using the processor.
  for (auto begin = clock_type::now(); clock_type::now() - begin < std::chrono::seconds(120);) {
    const double cpu = cpuSecondsOf(s.pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    if (cpuSecondsOf(s.pid) - cpu < 0.05) break;
  }
  Timing beside = measure(s.port, readerGames, next);
  for (int fd : deaf) ::close(fd);
  row.aloneSequential.push_back(alone.sequential);
  row.alonePipelined.push_back(alone.pipelined);
  row.floodSequential.push_back(flood.sequential);
  row.floodPipelined.push_back(flood.pipelined);
  row.besideSequential.push_back(beside.sequential);
  row.besidePipelined.push_back(beside.pipelined);
}

std::string figure(const std::vector<double>& v) {
  if (v.empty()) return "failed";
  for (double x : v)
    if (x < 0) return "failed";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f (%.1f-%.1f)", benchTiming::percentile(v, 0.5), benchTiming::percentile(v, 0),
                benchTiming::percentile(v, 1));
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: nonReadersBench ALMANAC SOURCE CACHE [ROUNDS]\n");
    return 2;
  }
  const std::string almanac = argv[1], source = argv[2], cache = argv[3];
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  std::signal(SIGPIPE, SIG_IGN);
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  if (lim.rlim_cur < 2048 && lim.rlim_max >= 2048) {
    lim.rlim_cur = 2048;
    ::setrlimit(RLIMIT_NOFILE, &lim);
  }
  BaseballData data;
  std::string error;
  if (!data.load(cache, false, &error)) {
    std::fprintf(stderr, "nonReadersBench: cannot read the data in %s: %s (run almanac prepare first)\n", cache.c_str(),
                 error.c_str());
    return 1;
  }
  std::vector<std::string> readerGames, floodGames;
  for (const auto& g : data.games()) {
    const int year = g.date / 10000;
    if (year == 1990) readerGames.push_back("/" + g.id(data) + ".xml");
    if (year >= 1995 && year <= 2004) floodGames.push_back("/" + g.id(data) + ".xml");
  }
  if (readerGames.size() < 100 || floodGames.size() < 20000) {
    std::fprintf(stderr, "nonReadersBench: too few games in %s\n", cache.c_str());
    return 1;
  }
  std::printf(
      "%d non-readers pipelining %zu KB of game requests each; %d requests of a reading client, ms: median "
      "(lowest-highest) of %d rounds; %u cores\n",
      kNonReaders, kNonReaderBytes >> 10, kAsked, rounds, std::thread::hardware_concurrency());
  std::printf("%-8s | %-20s | %-20s | %-20s | %-20s | %-20s | %-20s\n", "threads", "alone, sequential",
              "alone, pipelined", "flood, sequential", "flood, pipelined", "settled, sequential", "settled, pipelined");
  const std::vector<std::string> base = {almanac,   "serve", "--port",   "0",   "--source",  source,
                                         "--cache", cache,   "--memory", "128", "--timeout", "120"};
  for (const char* threads : {"1", ""}) {
    std::vector<std::string> args = base;
    if (*threads) args.insert(args.end(), {"--threads", threads});
    Row row;
    for (int r = 0; r < rounds; ++r) round(args, readerGames, floodGames, row);
    std::printf("%-8s | %-20s | %-20s | %-20s | %-20s | %-20s | %-20s\n", *threads ? threads : "default",
                figure(row.aloneSequential).c_str(), figure(row.alonePipelined).c_str(),
                figure(row.floodSequential).c_str(), figure(row.floodPipelined).c_str(),
                figure(row.besideSequential).c_str(), figure(row.besidePipelined).c_str());
    std::fflush(stdout);
  }
  return 0;
}
