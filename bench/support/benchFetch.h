// A bare fetch of a document, timed as the program's loader makes it: curl spawned as a child process (no
// shell) writing the document to a file. The benchmarks set their tap-to-drawn figures beside it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "benchTiming.h"

extern char** environ;

namespace benchFetch {

// Milliseconds from the spawn to curl's end, or -1 when the fetch failed.
inline double curlMillis(const std::string& url, const std::string& out) {
  const char* argv[] = {"curl", "-q", "-s", "-f", "-o", out.c_str(), url.c_str(), nullptr};
  const auto t0 = benchTiming::clock_type::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = benchTiming::millisSince(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace benchFetch
