#include "DataCache.h"

#include "CsvReader.h"
#include "InputRecord.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const char* kStampName = ".almanac-prepared";
const char* kManifestName = ".almanac-manifest";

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

// Runs tar as a child process (argument vector, no shell), the names it unpacks going to listPath;
// returns the pid or -1.
pid_t startTar(const std::string& archive, const std::string& target, const std::string& listPath, std::string* error) {
  std::vector<std::string> args = {"tar", "-xvJf", archive, "-C", target, "--no-same-owner"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, listPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = ::posix_spawnp(&pid, "tar", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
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
    if (!statPath(path, st) && errno != ENOENT && errno != ENOTDIR) {
      if (error)
        *error = "cannot read " + path + ": " + std::strerror(errno) + " (check the permissions of " + sourceDir_ + ")";
      return {};
    }
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) {
      if (error)
        *error = "missing archive " + path +
                 ": run from the project root with the public data in ../shared/data, or pass --source DIR";
      return {};
    }
    if (::access(path.c_str(), R_OK) != 0) {
      if (error) *error = "cannot read " + path + ": " + std::strerror(errno) + " (check its permissions)";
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
  } else if (errno != ENOENT) {
    if (error) *error = "cannot read " + events + ": " + std::strerror(errno) + " (check its permissions)";
    return {};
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
  auto records = manifest();
  if (records.empty() || !damaged(records, false).empty()) return false;
  for (const auto& r : records)
    if (r.second.feeds.empty()) return false;
  auto list = archives(nullptr);
  if (list.empty()) {
    // No archives to compare with: a cache that was prepared and checks out still serves.
    return !readSmall(cacheDir_ + "/" + kStampName).empty() && check().empty();
  }
  return readSmall(cacheDir_ + "/" + kStampName) == stampText(list);
}

namespace {

// FNV-1a over 8-byte words: quick, and any change of a byte or of the length changes it. Fed in pieces whose
// sizes are multiples of 8 but for the last, it gives the same sum as over the whole.
uint64_t fnvWords(uint64_t h, const unsigned char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

constexpr uint64_t kFnvStart = 1469598103934665603ull;

}  // namespace

uint64_t DataCache::checksumOf(std::string_view bytes) {
  return fnvWords(kFnvStart, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ^ bytes.size();
}

bool DataCache::digestFile(const std::string& path, uint64_t& size, uint64_t& checksum, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  static thread_local std::vector<unsigned char> buf(1 << 20);
  uint64_t h = kFnvStart;
  size = 0;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    h = fnvWords(h, buf.data(), n);
    size += n;
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  checksum = h ^ size;
  return true;
}

std::map<std::string, DataCache::FileRecord> DataCache::manifest() const {
  std::map<std::string, FileRecord> records;
  FILE* f = std::fopen((cacheDir_ + "/" + kManifestName).c_str(), "rb");
  if (!f) return records;
  char line[4096], archive[512], rel[512], feeds[2048];
  unsigned long long size, sum;
  while (std::fgets(line, sizeof line, f)) {
    feeds[0] = 0;
    if (std::sscanf(line, "%llu %llx %511s %511s %2047s", &size, &sum, archive, rel, feeds) >= 4)
      records[rel] = {size, sum, archive, feeds};
  }
  std::fclose(f);
  return records;
}

bool DataCache::writeManifest(const std::map<std::string, FileRecord>& records) const {
  std::string text;
  char buf[64];
  for (const auto& [rel, r] : records) {
    std::snprintf(buf, sizeof buf, "%llu %016llx ", static_cast<unsigned long long>(r.size),
                  static_cast<unsigned long long>(r.checksum));
    text += buf + r.archive + " " + rel + (r.feeds.empty() ? "" : " " + r.feeds) + "\n";
  }
  std::string path = cacheDir_ + "/" + kManifestName, tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::vector<std::pair<std::string, std::string>> DataCache::damaged(const std::map<std::string, FileRecord>& records,
                                                                    bool full) const {
  std::vector<std::pair<std::string, std::string>> bad;
  for (const auto& [rel, r] : records) {
    std::string path = cacheDir_ + "/" + rel;
    struct stat st;
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) {
      bad.push_back({rel, "missing " + path});
      continue;
    }
    if (static_cast<uint64_t>(st.st_size) != r.size) {
      bad.push_back({rel, path + " holds " + std::to_string(st.st_size) + " bytes, " + std::to_string(r.size) +
                              " were unpacked"});
      continue;
    }
    if (!full) continue;
    uint64_t size = 0, sum = 0;
    std::string fault;
    if (!digestFile(path, size, sum, &fault))
      bad.push_back({rel, fault});
    else if (size != r.size || sum != r.checksum)
      bad.push_back({rel, path + " differs from the file that was unpacked"});
  }
  return bad;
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

bool DataCache::unpack(const std::vector<Archive>& list, std::map<std::string, FileRecord>& records,
                       std::string* error) const {
  std::printf("unpacking %zu archives from %s into %s\n", list.size(), sourceDir_.c_str(), cacheDir_.c_str());
  std::fflush(stdout);
  std::vector<Archive> order = list;
  unsigned hw = std::thread::hardware_concurrency();
  size_t parallel = std::max(2u, std::min(hw ? hw : 2u, 6u));
  // The big game-log archive first, so that it does not finish last on its own.
  std::stable_sort(order.begin(), order.end(), [](const Archive& a, const Archive& b) {
    bool ga = a.path.find("gamelogs") != std::string::npos, gb = b.path.find("gamelogs") != std::string::npos;
    return ga > gb;
  });
  struct Running {
    pid_t pid;
    size_t index;
  };
  std::vector<Running> running;
  size_t next = 0, done = 0;
  std::string failure;
  auto listPath = [&](size_t i) { return cacheDir_ + "/.unpacked-" + std::to_string(i) + ".list"; };
  while (done < order.size()) {
    while (failure.empty() && running.size() < parallel && next < order.size()) {
      pid_t pid = startTar(order[next].path, order[next].target, listPath(next), &failure);
      if (pid < 0) break;
      running.push_back({pid, next});
      ++next;
    }
    if (running.empty()) break;
    int status = 0;
    pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto it = std::find_if(running.begin(), running.end(), [&](auto& r) { return r.pid == pid; });
    if (it == running.end()) continue;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      if (failure.empty()) failure = "tar could not unpack " + order[it->index].path + " (is the archive damaged?)";
    running.erase(it);
    ++done;
    if (done % 20 == 0 || done == order.size()) {
      std::printf("  %zu of %zu archives unpacked\n", done, order.size());
      std::fflush(stdout);
    }
  }
  for (auto& r : running) ::waitpid(r.pid, nullptr, 0);
  if (!failure.empty() || done < order.size()) {
    for (size_t i = 0; i < order.size(); ++i) std::remove(listPath(i).c_str());
    if (error) *error = failure.empty() ? "unpacking stopped early" : failure;
    return false;
  }
  // Record every unpacked file as it is now, from the names tar listed.
  std::vector<std::pair<std::string, std::string>> files;  // (path below the cache, archive)
  for (size_t i = 0; i < order.size(); ++i) {
    std::string below = order[i].target == cacheDir_ ? "" : order[i].target.substr(cacheDir_.size() + 1) + "/";
    std::string archive = order[i].path.substr(order[i].path.rfind('/') + 1);
    std::string names = readSmall(listPath(i));
    std::remove(listPath(i).c_str());
    size_t pos = 0;
    while (pos < names.size()) {
      size_t nl = names.find('\n', pos);
      if (nl == std::string::npos) nl = names.size();
      std::string name = names.substr(pos, nl - pos);
      pos = nl + 1;
      while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
      struct stat st;
      if (name.empty() || name.back() == '/' || name.find(' ') != std::string::npos) continue;
      if (!statPath(cacheDir_ + "/" + below + name, st) || !S_ISREG(st.st_mode)) continue;
      files.push_back({below + name, archive});
    }
  }
  std::vector<FileRecord> digests(files.size());
  std::atomic<size_t> nextFile{0};
  std::atomic<bool> unreadable{false};
  std::atomic<int> readErrno{0};  // the first failure's: the disk and memory need different remedies
  auto cannotRead = [&] {
    int none = 0;
    readErrno.compare_exchange_strong(none, errno ? errno : EIO);
    unreadable = true;
  };
  auto readBack = [&] {
    for (size_t i = nextFile++; i < files.size(); i = nextFile++) {
      const std::string& rel = files[i].first;
      FileRecord& d = digests[i];
      if (!InputRecord::feedsNeedBytes(rel)) {
        if (!digestFile(cacheDir_ + "/" + rel, d.size, d.checksum, nullptr)) cannotRead();
        d.feeds = InputRecord::feedsOf(rel, {});
        continue;
      }
      // What it feeds comes from the very bytes its checksum is made of.
      std::string bytes;
      if (!CsvReader::readFile(cacheDir_ + "/" + rel, bytes, nullptr)) {
        cannotRead();
        continue;
      }
      d.size = bytes.size();
      d.checksum = checksumOf(bytes);
      d.feeds = InputRecord::feedsOf(rel, bytes);
    }
  };
  // What a reader throws (out of memory) ends the others and is thrown again once all are joined.
  std::vector<std::exception_ptr> thrown(parallel);
  auto work = [&](size_t t) {
    try {
      readBack();
    } catch (...) {
      thrown[t] = std::current_exception();
      nextFile = files.size();
    }
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < parallel; ++t) try {
      pool.emplace_back(work, t);
    } catch (const std::exception&) {
      break;  // no more threads (or memory for one) to be had: fewer read
    }
  work(0);
  for (auto& t : pool) t.join();
  for (const std::exception_ptr& e : thrown)
    if (e) std::rethrow_exception(e);
  if (unreadable) {
    if (error)
      *error = "cannot read back the files unpacked into " + cacheDir_ + ": " + std::strerror(readErrno) +
               (readErrno == ENOMEM ? " (give it more memory)" : " (is the disk full?)");
    return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    digests[i].archive = files[i].second;
    records[files[i].first] = digests[i];
  }
  return true;
}

bool DataCache::recordFeeds(std::map<std::string, FileRecord>& records) const {
  for (auto& [rel, r] : records) {
    if (!r.feeds.empty()) continue;
    if (!InputRecord::feedsNeedBytes(rel)) {
      r.feeds = InputRecord::feedsOf(rel, {});
      continue;
    }
    std::string bytes;
    if (!CsvReader::readFile(cacheDir_ + "/" + rel, bytes, nullptr) || bytes.size() != r.size ||
        checksumOf(bytes) != r.checksum)
      return false;
    r.feeds = InputRecord::feedsOf(rel, bytes);
  }
  return true;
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
  std::map<std::string, FileRecord> records = manifest();
  std::vector<Archive> todo;
  if (readSmall(stampPath) == stamp && !records.empty()) {
    auto bad = damaged(records, true);
    auto faults = check();
    const bool feedsKept = std::all_of(records.begin(), records.end(), [](auto& r) { return !r.second.feeds.empty(); });
    if (bad.empty() && faults.empty() && !feedsKept && recordFeeds(records)) {
      // A manifest made before it said what each file feeds.
      if (!writeManifest(records)) {
        if (error) *error = "cannot write " + cacheDir_ + "/" + kManifestName + ": " + std::strerror(errno);
        return false;
      }
      std::printf("data cache %s: recorded what each of its %zu files feeds\n", cacheDir_.c_str(), records.size());
      return true;
    }
    if (bad.empty() && faults.empty() && feedsKept) {
      std::printf("data cache %s is up to date (%zu archives, %zu files checked)\n", cacheDir_.c_str(), list.size(),
                  records.size());
      return true;
    }
    if (!bad.empty()) {
      // Only the archives that hold a damaged file are unpacked again.
      std::vector<std::string> names;
      for (auto& b : bad)
        if (std::find(names.begin(), names.end(), records[b.first].archive) == names.end())
          names.push_back(records[b.first].archive);
      for (const Archive& a : list)
        if (std::find(names.begin(), names.end(), a.path.substr(a.path.rfind('/') + 1)) != names.end())
          todo.push_back(a);
      std::printf("data cache %s is damaged (%s%s): unpacking %zu archives again\n", cacheDir_.c_str(),
                  bad[0].second.c_str(),
                  bad.size() > 1 ? (", and " + std::to_string(bad.size() - 1) + " more").c_str() : "", todo.size());
    } else {
      std::printf("data cache %s is damaged (%s): unpacking again\n", cacheDir_.c_str(),
                  faults.empty() ? "a file changed while it was read" : faults[0].c_str());
    }
  }
  std::remove(stampPath.c_str());
  if (todo.empty()) {
    todo = list;
    records.clear();
  } else {
    std::vector<std::string> names;
    for (const Archive& a : todo) names.push_back(a.path.substr(a.path.rfind('/') + 1));
    for (auto it = records.begin(); it != records.end();)
      it = std::find(names.begin(), names.end(), it->second.archive) != names.end() ? records.erase(it) : std::next(it);
  }
  if (!unpack(todo, records, error)) return false;
  if (!recordFeeds(records)) {
    if (error) *error = "a file of " + cacheDir_ + " changed while it was read: run `almanac prepare` again";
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
  if (!writeManifest(records)) {
    if (error) *error = "cannot write " + cacheDir_ + "/" + kManifestName + ": " + std::strerror(errno);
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
  std::printf("data cache ready in %.1f s (%zu files recorded)\n", secs, records.size());
  return true;
}
