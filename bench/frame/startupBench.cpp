// Start-up of the real program: execs bin/zephlin (SDL's offscreen driver) with its start-up marks turned on
// and reports the time from the exec to each mark, the first frame and the first drawn team carousel among them,
// with the steps between. Pin it as the program runs on the tablet: taskset -c 0,1 startupBench [runs].
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchTiming.h"

#ifndef ZEPHLIN_PROGRAM_DIR
#error "ZEPHLIN_PROGRAM_DIR must name the folder of the program"
#endif

extern char** environ;

namespace {
// The marks in the order the program passes them, with what the step up to each one does.
const char* const kMarks[][2] = {
    {"setup", "exec, libraries, window and GL"},
    {"border and background", "border and background images"},
    {"first frame", "first frame drawn and swapped"},
    {"images", "image manager (permanent images)"},
    {"fonts", "font manager (sixteen fonts)"},
    {"views set up", "the four views' set-up"},
    {"menu set up", "menus and tweens"},
    {"team screen activated", "team images, team list load started"},
    {"team list loaded", "team list parsed (loader thread)"},
    {"team carousel drawn", "cards built, carousel drawn"},
};

using benchTiming::clockMillis;
using benchTiming::percentile;

// One start: the time of each mark since the exec, or an empty map when the carousel never came.
std::map<std::string, double> startOnce() {
  std::map<std::string, double> at;
  int out[2];
  if (pipe(out) != 0) return at;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addchdir_np(&actions, ZEPHLIN_PROGRAM_DIR);
  const std::string program = std::string(ZEPHLIN_PROGRAM_DIR) + "/zephlin";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  // The program's marks are CLOCK_MONOTONIC readings: the exec is timed on the same clock.
  const double t0 = clockMillis(CLOCK_MONOTONIC);
  const int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (err != 0) {
    std::fprintf(stderr, "startupBench: could not run %s (%s): build it first\n", program.c_str(), std::strerror(err));
    close(out[0]);
    return at;
  }
  std::string text;
  const double deadline = t0 + 10000;
  while (at.find("team carousel drawn") == at.end()) {
    const double left = deadline - clockMillis(CLOCK_MONOTONIC);
    if (left <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[4096];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    size_t eol;
    while ((eol = text.find('\n')) != std::string::npos) {
      const std::string line = text.substr(0, eol);
      text.erase(0, eol + 1);
      const std::string prefix = "zephlin start-up: ";
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      const size_t space = line.rfind(' ');
      at[line.substr(prefix.size(), space - prefix.size())] = std::atof(line.c_str() + space + 1) - t0;
    }
  }
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // What the program's threads spent on the processor up to the kill: the figure a busy machine bends least.
  at["cpu"] = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
              usage.ru_stime.tv_usec / 1e3;
  close(out[0]);
  if (at.find("team carousel drawn") == at.end()) {
    std::fprintf(stderr, "startupBench: the program drew no team carousel within 10 s\n");
    at.clear();
  }
  return at;
}
}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ZEPHLIN_STARTUP_TIMES", "1", 1);
  std::map<std::string, std::vector<double>> since, step;
  for (int r = 0; r <= runs; ++r) {
    std::fprintf(stderr, "startupBench: %s %d of %d\n", r == 0 ? "warm-up start" : "start", r, runs);
    std::map<std::string, double> at = startOnce();
    if (at.empty()) return 1;
    if (r == 0) continue;  // the first start also fills the file cache
    double before = 0;
    for (const auto& m : kMarks) {
      auto found = at.find(m[0]);
      if (found == at.end()) {
        std::fprintf(stderr, "startupBench: the program printed no mark \"%s\"\n", m[0]);
        return 1;
      }
      since[m[0]].push_back(found->second);
      step[m[0]].push_back(found->second - before);
      before = found->second;
    }
    since["cpu"].push_back(at["cpu"]);
  }
  std::printf("start-up of bin/zephlin, %d starts (ms since the exec)\n", runs);
  std::printf("%-24s %8s %8s %9s %9s  %s\n", "mark", "median", "p95", "step med", "step p95", "the step");
  for (const auto& m : kMarks)
    std::printf("%-24s %8.1f %8.1f %9.1f %9.1f  %s\n", m[0], percentile(since[m[0]], 0.5),
                percentile(since[m[0]], 0.95), percentile(step[m[0]], 0.5), percentile(step[m[0]], 0.95), m[1]);
  std::printf("%-24s %8.1f %8.1f  (user and system time of the program up to the carousel, all threads)\n",
              "processor time", percentile(since["cpu"], 0.5), percentile(since["cpu"], 0.95));
  return 0;
}
