#include "DataCache.h"

#include "CsvReader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const char* kStampName = ".almanac-prepared";

bool statPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool isDirectory(const std::string& path) {
  struct stat st;
  return statPath(path, st) && S_ISDIR(st.st_mode);
}

// mkdir -p
bool makeDirs(const std::string& path) {
  std::string cur;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty() && !isDirectory(cur) && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) cur += path[i];
  }
  return true;
}

std::string firstLine(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  char buf[4096];
  std::string line;
  if (std::fgets(buf, sizeof buf, f)) line = buf;
  std::fclose(f);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

std::string readSmall(const std::string& path) {
  std::string text;
  CsvReader::readFile(path, text, nullptr);
  return text;
}

// Runs tar as a child process (argument vector, no shell); returns the pid or -1.
pid_t startTar(const std::string& archive, const std::string& target, std::string* error) {
  std::vector<std::string> args = {"tar", "-xJf", archive, "-C", target, "--no-same-owner"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid;
  int rc = ::posix_spawnp(&pid, "tar", nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    if (error) *error = std::string("cannot run tar: ") + std::strerror(rc) + " (install tar and xz-utils)";
    return -1;
  }
  return pid;
}

}  // namespace

DataCache::DataCache(std::string sourceDir, std::string cacheDir)
    : sourceDir_(std::move(sourceDir)), cacheDir_(std::move(cacheDir)) {
  while (cacheDir_.size() > 1 && cacheDir_.back() == '/') cacheDir_.pop_back();
  while (sourceDir_.size() > 1 && sourceDir_.back() == '/') sourceDir_.pop_back();
}

std::vector<DataCache::Archive> DataCache::archives(std::string* error) const {
  std::vector<Archive> list;
  for (const char* name : {"lahman.tar.xz", "retrosheet-misc.tar.xz", "retrosheet-gamelogs.tar.xz"}) {
    std::string path = sourceDir_ + "/" + name;
    struct stat st;
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) {
      if (error)
        *error = "missing archive " + path +
                 ": run from the project root with the public data in ../shared/data, or pass --source DIR";
      return {};
    }
    list.push_back({path, cacheDir_});
  }
  std::string events = sourceDir_ + "/retrosheet-events";
  std::vector<std::string> names;
  if (DIR* d = ::opendir(events.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 7 && n.compare(n.size() - 7, 7, ".tar.xz") == 0) names.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  for (auto& n : names) list.push_back({events + "/" + n, cacheDir_ + "/events"});
  return list;
}

std::string DataCache::stampText(const std::vector<Archive>& list) const {
  std::string text;
  for (const Archive& a : list) {
    struct stat st;
    if (!statPath(a.path, st)) continue;
    text += a.path.substr(a.path.rfind('/') + 1) + " " + std::to_string(st.st_size) + " " +
            std::to_string(static_cast<long long>(st.st_mtime)) + "\n";
  }
  return text;
}

bool DataCache::isPrepared() const {
  auto list = archives(nullptr);
  if (list.empty()) {
    // No archives to compare with: a cache that was prepared and checks out still serves.
    return !readSmall(cacheDir_ + "/" + kStampName).empty() && check().empty();
  }
  return readSmall(cacheDir_ + "/" + kStampName) == stampText(list);
}

std::vector<std::string> DataCache::check() const {
  std::vector<std::string> faults;
  auto need = [&](const std::string& rel, const std::string& headerStart) {
    std::string path = cacheDir_ + "/" + rel;
    struct stat st;
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) {
      faults.push_back("missing " + path);
      return;
    }
    if (st.st_size == 0) {
      faults.push_back("empty " + path);
      return;
    }
    if (!headerStart.empty() && firstLine(path).compare(0, headerStart.size(), headerStart) != 0)
      faults.push_back(path + ": first line does not begin with " + headerStart);
  };
  need("lahman/Teams.csv", "yearID,lgID,teamID,franchID,divID");
  need("lahman/SeriesPost.csv", "yearID,round,teamIDwinner");
  need("lahman/People.csv", "playerID,");
  need("misc/ballparks.csv", "PARKID,NAME");
  need("misc/teams.csv", "TEAM,LEAGUE,CITY,NICKNAME");
  for (int y = 1871; y <= 2024; ++y) need("gamelog/GL" + std::to_string(y) + ".TXT", "\"");
  for (const char* post : {"GLWS", "GLLC", "GLDV", "GLWC"}) need(std::string("gamelog/") + post + ".TXT", "\"");
  return faults;
}

bool DataCache::prepare(std::string* error) {
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  std::vector<Archive> list = archives(error);
  if (list.empty()) return false;
  std::string stamp = stampText(list);
  std::string stampPath = cacheDir_ + "/" + kStampName;
  if (!makeDirs(cacheDir_ + "/events")) {
    if (error) *error = "cannot create " + cacheDir_ + ": " + std::strerror(errno);
    return false;
  }
  // Two runs at once (two builds testing, or a test and the run command) take turns.
  std::string lockPath = cacheDir_ + "/.lock";
  int lockFd = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
    if (lockFd >= 0) ::close(lockFd);
    if (error) *error = "cannot lock " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  struct Unlock {
    int fd;
    ~Unlock() { ::close(fd); }
  } unlock{lockFd};
  if (readSmall(stampPath) == stamp) {
    auto faults = check();
    if (faults.empty()) {
      std::printf("data cache %s is up to date (%zu archives)\n", cacheDir_.c_str(), list.size());
      return true;
    }
    std::printf("data cache %s is damaged (%s): unpacking again\n", cacheDir_.c_str(), faults[0].c_str());
  }
  std::remove(stampPath.c_str());

  std::printf("unpacking %zu archives from %s into %s\n", list.size(), sourceDir_.c_str(), cacheDir_.c_str());
  std::fflush(stdout);
  unsigned hw = std::thread::hardware_concurrency();
  size_t parallel = std::max(2u, std::min(hw ? hw : 2u, 6u));
  // The big game-log archive first, so that it does not finish last on its own.
  std::stable_sort(list.begin(), list.end(), [](const Archive& a, const Archive& b) {
    bool ga = a.path.find("gamelogs") != std::string::npos, gb = b.path.find("gamelogs") != std::string::npos;
    return ga > gb;
  });
  std::vector<std::pair<pid_t, std::string>> running;
  size_t next = 0, done = 0;
  std::string failure;
  while (done < list.size()) {
    while (failure.empty() && running.size() < parallel && next < list.size()) {
      pid_t pid = startTar(list[next].path, list[next].target, &failure);
      if (pid < 0) break;
      running.push_back({pid, list[next].path});
      ++next;
    }
    if (running.empty()) break;
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto it = std::find_if(running.begin(), running.end(), [&](auto& r) { return r.first == pid; });
    if (it == running.end()) continue;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      if (failure.empty()) failure = "tar could not unpack " + it->second + " (is the archive damaged?)";
    running.erase(it);
    ++done;
    if (done % 20 == 0 || done == list.size()) {
      std::printf("  %zu of %zu archives unpacked\n", done, list.size());
      std::fflush(stdout);
    }
  }
  for (auto& r : running) ::waitpid(r.first, nullptr, 0);
  if (!failure.empty() || done < list.size()) {
    if (error) *error = failure.empty() ? "unpacking stopped early" : failure;
    return false;
  }
  auto faults = check();
  if (!faults.empty()) {
    std::string all;
    for (size_t i = 0; i < faults.size() && i < 10; ++i) all += "\n  " + faults[i];
    if (faults.size() > 10) all += "\n  ... and " + std::to_string(faults.size() - 10) + " more";
    if (error) *error = "the unpacked data is incomplete:" + all + "\ncheck the archives in " + sourceDir_;
    return false;
  }
  FILE* f = std::fopen(stampPath.c_str(), "wb");
  if (!f || std::fwrite(stamp.data(), 1, stamp.size(), f) != stamp.size()) {
    if (f) std::fclose(f);
    if (error) *error = "cannot write " + stampPath;
    return false;
  }
  std::fclose(f);
  double secs = std::chrono::duration<double>(clock::now() - start).count();
  std::printf("data cache ready in %.1f s\n", secs);
  return true;
}
