/*
 * Runs the almanac program as a child process and tracks it through the pid field. start forks and
 * execs it with its output sent to a log file made for that start, then polls the log until a
 * serving line names the port, which is kept so that a later start asks for the same one. stop,
 * freeze and thaw signal that same child and do nothing while pid is not positive; stop also reaps
 * it and deletes the log unless why holds a reason. answers and fetch run curl through runQuiet
 * against baseURL, and pointLoaders hands that URL, with scaled timeouts, to the documentFetch
 * options.
 */
#include "almanacServer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "documentFetch.h"
#include "waitLimit.h"

#ifndef ZEPHLIN_DATA_TOOL
#error "ZEPHLIN_DATA_TOOL must name the almanac program"
#endif
#ifndef ZEPHLIN_DATA_CACHE
#error "ZEPHLIN_DATA_CACHE must name the almanac's prepared cache"
#endif

namespace {
// Runs a program found on PATH with its standard output sent to output, or to /dev/null when
// output is empty, and standard error discarded, and returns its exit code. It gives -1 when the
// fork or the wait fails or the child ended by a signal, and 127 when the exec fails.
int runQuiet(std::vector<std::string> args, const std::string& output = "") {
  std::vector<char*> argv;
  // The pointers point into args, which lives until the wait returns, so argv stays valid in the
  // child up to the exec.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // In the child a failed open leaves the inherited descriptor in place rather than ending the
    // child.
    const int fd = open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (child < 0) return -1;
  int status = 0;
  // Only an interrupted wait is tried again: any other failure would never end.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing or unreadable file gives an empty string, which the polling loop in start reads as no
// serving line yet.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The last lines of a log, where a failed start says why.
std::string lastLines(const std::string& text, int lines = 3) {
  // Trailing newlines are skipped first so that blank lines at the end do not use up the count.
  // Traced: "a\nb\nc\nd\n" with 3 lines gives "\nb\nc\nd", which begins at the newline before the
  // first kept line. With fewer lines than asked, from reaches 0 and the whole text is kept.
  size_t from = text.size();
  while (from > 0 && text[from - 1] == '\n') --from;
  const size_t end = from;
  for (int n = 0; n < lines && from > 0; ++n) {
    const size_t nl = text.rfind('\n', from - 1);
    from = nl == std::string::npos ? 0 : nl;
  }
  const std::string tail = text.substr(from, end - from);
  return tail.empty() ? "no output" : tail;
}
}  // namespace

// Until start has read a port, portNumber is 0 and the URL names port 0.
std::string almanacServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(portNumber) + "/"; }

// Because of curl's -f, an HTTP error status counts as no answer, just like a refused or timed-out
// connection.
bool almanacServer::answers() const {
  return pid > 0 && runQuiet({"curl", "-sf", "-o", "/dev/null", "--max-time", "2", baseURL() + "NYA.xml"}) == 0;
}

bool almanacServer::start() {
  // A running child makes start succeed at once, with why left as it was.
  if (pid > 0) return true;
  why.clear();
  // The process id and a counter that grows with each start in this process keep the logs of
  // successive starts apart.
  static int starts = 0;
  log = "/tmp/zephlin-almanac-" + std::to_string(getpid()) + "-" + std::to_string(++starts) + ".log";
  std::vector<std::string> args = {ZEPHLIN_DATA_TOOL,          "serve",   "--port",
                                   std::to_string(portNumber), "--cache", ZEPHLIN_DATA_CACHE};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Taken before the fork, so that the child can tell whether its parent died before the death
  // signal was armed.
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // A test that dies must not leave its server behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that exited between fork and prctl would never send the death signal, so the child
    // gives up rather than run unowned.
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
    why = std::string("cannot start ") + ZEPHLIN_DATA_TOOL + ": " + std::strerror(errno);
    return false;
  }
  pid = child;
  // The first start of a fresh cache reads every document's sources; a sanitizer build on a busy machine takes
  // minutes.
  const auto limit = waitLimit::seconds(180);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::string mark = "serving http://127.0.0.1:";
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = readFile(log);
    const size_t at = text.find(mark);
    if (at != std::string::npos && text.find('/', at + mark.size()) != std::string::npos) {
      const int served = std::atoi(text.c_str() + at + mark.size());
      // On a restart, a port other than the one asked for is a failure too.
      if (served <= 0 || (portNumber != 0 && served != portNumber)) {
        why = "the almanac's serving line names no port of its own: " + text.substr(at, text.find('\n', at) - at);
        stop();
        return false;
      }
      portNumber = served;
      return true;
    }
    int status = 0;
    // WNOHANG checks for an ended child without blocking; a match also reaps it, which is why pid
    // is cleared here and no stop is needed.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      why = "the almanac ended before serving";
      if (portNumber != 0) why += " (port " + std::to_string(portNumber) + " of its last run taken?)";
      why += ": " + lastLines(text) + " (log " + log + ")";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // why is set before stop, so stop keeps the log that the message points to.
  why = "the almanac printed no serving line within " + std::to_string(limit.count()) +
        " s (a busy machine: set ZEPHLIN_WAIT_SCALE higher); see " + log;
  stop();
  return false;
}

void almanacServer::stop() {
  if (pid <= 0) return;
  // A frozen child holds a SIGTERM pending until it is continued, so without the SIGCONT first the
  // waitpid below would block for good.
  kill(pid, SIGCONT);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = -1;
  // A log that explains a failure stays.
  if (why.empty()) std::remove(log.c_str());
}

void almanacServer::freeze() {
  if (pid > 0) kill(pid, SIGSTOP);
}

void almanacServer::thaw() {
  if (pid > 0) kill(pid, SIGCONT);
}

// Starts from the current options so other settings stay, and replaces only the base URL and the
// two limits. With scale 1 these are 10 s to connect and 60 s in all; with scale 4 they are 40 s
// and 240 s.
void almanacServer::pointLoaders() const {
  documentFetch::options o = documentFetch::getOptions();
  o.baseURL = baseURL();
  // A test checks what a load shows, not how fast it comes: a busy machine must not turn a slow download into a
  // connection error.
  o.connectTimeoutSeconds = static_cast<int>(waitLimit::seconds(10).count());
  o.maxTimeSeconds = static_cast<int>(waitLimit::seconds(60).count());
  documentFetch::setOptions(o);
}

std::string almanacServer::fetch(const std::string& name) const {
  // One file name per process; curl writes it and it is read back in 64 KiB chunks, then removed
  // whether or not curl succeeded.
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
