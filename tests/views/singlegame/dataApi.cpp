/*
 * Gives the screen tests a data API. ensureRunning first asks curl for a known document at the
 * compiled-in base URL; when nothing answers, it forks the data tool to serve on that URL's port
 * and polls until it answers, the child exits, or two minutes pass. gServer holds the child's pid,
 * and stopServer, registered with atexit, ends and reaps it when the test process exits. fetch
 * returns a document's bytes, or an empty string when curl fails.
 */
#include "dataApi.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "baseURL.h"

#ifndef ZEPHLIN_DATA_TOOL
#error "ZEPHLIN_DATA_TOOL must name the data tool"
#endif
#ifndef ZEPHLIN_SOURCE_DIR
#error "ZEPHLIN_SOURCE_DIR must name the project root"
#endif

namespace {
pid_t gServer = 0;

void stopServer() {
  if (gServer > 0) {
    kill(gServer, SIGTERM);
    waitpid(gServer, nullptr, 0);
    gServer = 0;
  }
}

std::string port() {
  // http://host:port/
  const std::string& url = BASE_URL;
  const size_t colon = url.rfind(':');
  const size_t slash = url.find('/', colon);
  return url.substr(colon + 1, slash - colon - 1);
}

bool answers() {
  const std::string cmd = "curl -sf -o /dev/null --max-time 2 '" + BASE_URL + "NYA.xml'";
  return std::system(cmd.c_str()) == 0;
}
}  // namespace

namespace dataApi {
bool ensureRunning(std::string* error) {
  if (answers()) return true;
  const std::string p = port();
  gServer = fork();
  if (gServer == 0) {
    // In the child, _exit with 127 skips the parent's atexit handlers and its stdio buffers.
    if (chdir(ZEPHLIN_SOURCE_DIR) != 0) _exit(127);
    execl(ZEPHLIN_DATA_TOOL, ZEPHLIN_DATA_TOOL, "serve", "--port", p.c_str(), "--cache", ZEPHLIN_DATA_CACHE,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::atexit(stopServer);
  // 1200 polls 100 ms apart give the two minutes the error names, plus each curl's own time.
  for (int i = 0; i < 1200; ++i) {
    if (answers()) return true;
    int status = 0;
    // With WNOHANG, waitpid returns the pid only once the child has ended, meaning the server quit
    // instead of listening.
    if (waitpid(gServer, &status, WNOHANG) == gServer) {
      gServer = 0;
      if (error) *error = "the data tool's server ended at start-up (port " + p + " taken?)";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (error) *error = "the data tool's server did not answer on " + BASE_URL + " within two minutes";
  return false;
}

std::string fetch(const std::string& name) {
  std::string out;
  const std::string cmd = "curl -sf --max-time 10 '" + BASE_URL + name + "'";
  if (FILE* f = popen(cmd.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}
}  // namespace dataApi
