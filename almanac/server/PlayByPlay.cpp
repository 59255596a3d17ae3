#include "PlayByPlay.h"

#include "DataCache.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#ifdef ZEPHLIN_HAVE_RETROEVENTS
#include "EventArchive.h"
#endif

namespace {

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string PlayByPlay::verifySeason(int year) const {
  std::string prefix = std::to_string(year) + "/";
  for (auto it = expected_.lower_bound(prefix);
       it != expected_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string path = eventsDir_ + "/" + it->first;
    uint64_t size = 0, sum = 0;
    std::string fault;
    if (!DataCache::digestFile(path, size, sum, &fault)) return fault;
    if (size != it->second.size)
      return path + " holds " + std::to_string(size) + " bytes, " + std::to_string(it->second.size) + " were unpacked";
    if (sum != it->second.checksum) return path + " is not the file that was unpacked (its checksum differs)";
  }
  return {};
}

#ifdef ZEPHLIN_HAVE_RETROEVENTS

PlayByPlay::PlayByPlay(std::string eventsDir, std::map<std::string, Expected> expected)
    : eventsDir_(std::move(eventsDir)), expected_(std::move(expected)), archive_(new EventArchive) {}
PlayByPlay::~PlayByPlay() = default;

bool PlayByPlay::available() { return true; }

bool PlayByPlay::loadSeasonLocked(int year, bool reload) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto s = state_.find(year);
    if (s != state_.end() && !reload) return s->second == State::Loaded;
  }
  std::string dir = eventsDir_ + "/" + std::to_string(year);
  std::string prefix = std::to_string(year) + "/";
  auto e = expected_.lower_bound(prefix);
  bool expected = e != expected_.end() && e->first.compare(0, prefix.size(), prefix) == 0;
  const char* what = " (run `almanac prepare` to repair the data cache)";
  if (expected) {
    std::string fault = verifySeason(year);
    if (!fault.empty()) throw Damaged("event files of " + std::to_string(year) + ": " + fault + what);
  } else if (!isDirectory(dir)) {
    struct stat st;
    // A folder that is there but cannot be looked into is not a season without event files.
    if (::stat(dir.c_str(), &st) == 0 || errno != ENOENT) throw Damaged("cannot read the event files in " + dir + what);
    std::lock_guard<std::mutex> lock(mutex_);
    state_[year] = State::Absent;
    return false;
  }
  std::string error;
  if (!archive_->loadSeason(dir, &error)) throw Damaged("event files of " + std::to_string(year) + ": " + error + what);
  std::lock_guard<std::mutex> lock(mutex_);
  state_[year] = State::Loaded;
  return true;
}

bool PlayByPlay::loadSeason(int year) {
  std::mutex* seasonLock;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto s = state_.find(year);
    if (s != state_.end()) return s->second == State::Loaded;
    auto& slot = seasonLocks_[year];
    if (!slot) slot = std::make_unique<std::mutex>();
    seasonLock = slot.get();
  }
  // Other seasons stay readable while one season loads; requests for the same season wait for it. A
  // failure is not remembered: the next request tries again.
  std::lock_guard<std::mutex> lock(*seasonLock);
  return loadSeasonLocked(year, false);
}

bool PlayByPlay::render(const std::string& gameId, int year, std::string& playByPlayXml, std::string& finalStatsXml) {
  if (!loadSeason(year)) return false;
  if (!archive_->hasGame(gameId)) return false;
  if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml)) return true;
  // The file changed since the season was read: read it again if it is as unpacked, else fail until it is.
  std::mutex* seasonLock;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seasonLock = seasonLocks_[year].get();
  }
  std::lock_guard<std::mutex> lock(*seasonLock);
  if (!expected_.empty()) {
    std::string fault = verifySeason(year);
    if (!fault.empty())
      throw Damaged("event files of " + std::to_string(year) + ": " + fault +
                    " (run `almanac prepare` to repair the data cache)");
    loadSeasonLocked(year, true);
    if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml)) return true;
  }
  throw Damaged("the event file of " + gameId + " cannot be read or has changed since it was loaded");
}

#else

class EventArchive {};

PlayByPlay::PlayByPlay(std::string eventsDir, std::map<std::string, Expected> expected)
    : eventsDir_(std::move(eventsDir)), expected_(std::move(expected)) {}
PlayByPlay::~PlayByPlay() = default;
bool PlayByPlay::available() { return false; }
bool PlayByPlay::loadSeason(int) { return false; }
bool PlayByPlay::render(const std::string&, int, std::string&, std::string&) { return false; }

#endif
