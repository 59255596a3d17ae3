/*
 * Runs the data tool's serve command as a forked child whose output goes to a log file named after
 * this process, then polls that log until the server announces itself and points documentFetch's
 * base URL at the local port. stop() terminates and reaps the child, and the destructor calls it.
 * While a child is held, start() returns true at once without starting another.
 */
#include "dataApiServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "documentFetch.h"

#ifndef ZEPHLIN_DATA_TOOL
#error "ZEPHLIN_DATA_TOOL must name the data tool"
#endif

std::string dataApiServer::baseURL() { return "http://127.0.0.1:" + std::to_string(kPort) + "/"; }

bool dataApiServer::start() {
  if (pid > 0) return true;
  log = "/tmp/zephlin-game-api-" + std::to_string(getpid()) + ".log";
  const std::string port = std::to_string(kPort);
  std::vector<std::string> args = {ZEPHLIN_DATA_TOOL, "serve", "--port", port, "--cache", ZEPHLIN_DATA_CACHE};
  std::vector<char*> argv;
  // The pointers point into the strings in args, which stay alive until execv replaces the child's
  // image.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Taken before fork: if the parent died before prctl ran, the child's parent id no longer
  // matches and the child exits instead of serving unowned.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // A test that dies must not leave the server holding the port.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails; the parent then sees the child exit through waitpid in the
    // polling loop.
    _exit(127);
  }
  if (child < 0) {
    why = std::string("cannot run ") + ZEPHLIN_DATA_TOOL + ": build the data tool first";
    return false;
  }
  pid = child;
  // 600 polls 100 ms apart give the 60 s limit named below.
  for (int i = 0; i < 600; ++i) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("serving http://") != std::string::npos) {
      documentFetch::options o = documentFetch::getOptions();
      o.baseURL = baseURL();
      documentFetch::setOptions(o);
      return true;
    }
    int status = 0;
    // WNOHANG reaps an exited child without blocking, so a server that quit at once is reported
    // instead of being waited on for the full minute.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      why = "the data API ended before serving (is port " + port + " taken?): " + text.str();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why = "the data API did not start within 60 s";
  // After the timeout the child may still be running, so it is terminated here.
  stop();
  return false;
}

void dataApiServer::stop() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  // Blocks until the child is reaped, so the port is given up before a later start().
  waitpid(pid, &status, 0);
  pid = -1;
}
