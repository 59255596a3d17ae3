#include "almanacServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "baseURL.h"
#include "documentFetch.h"

#ifndef ZEPHLIN_DATA_TOOL
#error "ZEPHLIN_DATA_TOOL must name the almanac program"
#endif
#ifndef ZEPHLIN_DATA_CACHE
#error "ZEPHLIN_DATA_CACHE must name the almanac's prepared cache"
#endif

namespace {
int runQuiet(std::vector<std::string> args, const std::string& output = "") {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

almanacServer::almanacServer(int port) : portNumber(port) {}

std::string almanacServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(portNumber) + "/"; }

int almanacServer::compiledPort() {
  const std::string url = BASE_URL;
  const size_t colon = url.rfind(':');
  return std::stoi(url.substr(colon + 1, url.find('/', colon) - colon - 1));
}

bool almanacServer::answers() const {
  return runQuiet({"curl", "-sf", "-o", "/dev/null", "--max-time", "2", baseURL() + "NYA.xml"}) == 0;
}

bool almanacServer::start() {
  if (pid > 0 || answers()) return true;
  log = "/tmp/zephlin-almanac-" + std::to_string(portNumber) + "-" + std::to_string(getpid()) + ".log";
  std::vector<std::string> args = {ZEPHLIN_DATA_TOOL,          "serve",   "--port",
                                   std::to_string(portNumber), "--cache", ZEPHLIN_DATA_CACHE};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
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
    _exit(127);
  }
  if (child < 0) {
    why = std::string("cannot run ") + ZEPHLIN_DATA_TOOL + ": build the almanac first";
    return false;
  }
  pid = child;
  for (int i = 0; i < 1200; ++i) {
    if (answers()) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      why = "the almanac ended before serving (is port " + std::to_string(portNumber) + " taken?); see " + log;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why = "the almanac did not answer on " + baseURL() + " within two minutes; see " + log;
  stop();
  return false;
}

void almanacServer::stop() {
  if (pid <= 0) return;
  kill(pid, SIGCONT);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
}

void almanacServer::freeze() {
  if (pid > 0) kill(pid, SIGSTOP);
}

void almanacServer::thaw() {
  if (pid > 0) kill(pid, SIGCONT);
}

void almanacServer::pointLoaders() const {
  documentFetch::options o = documentFetch::getOptions();
  o.baseURL = baseURL();
  documentFetch::setOptions(o);
}

std::string almanacServer::fetch(const std::string& name) const {
  const std::string file = "/tmp/zephlin-fetch-" + std::to_string(getpid()) + ".xml";
  std::string out;
  if (runQuiet({"curl", "-sf", "--max-time", "10", "--output", file, baseURL() + name}) == 0) {
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
      char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      std::fclose(f);
    }
  }
  std::remove(file.c_str());
  return out;
}
