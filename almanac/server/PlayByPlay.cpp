#include "PlayByPlay.h"

#include "DataCache.h"
#include "EventArchive.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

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

PlayByPlay::PlayByPlay(std::string eventsDir, std::map<std::string, Expected> expected)
    : eventsDir_(std::move(eventsDir)), expected_(std::move(expected)), archive_(new EventArchive) {
  // Every read of an event file, at loading and at each rendering, is held to the file as unpacked.
  archive_->setFileCheck([this](const std::string& path, std::string_view bytes) { return checkFile(path, bytes); });
}
PlayByPlay::~PlayByPlay() = default;

std::string PlayByPlay::checkFile(const std::string& path, std::string_view bytes) const {
  if (expected_.empty() || path.compare(0, eventsDir_.size() + 1, eventsDir_ + "/") != 0) return {};
  const std::string rel = path.substr(eventsDir_.size() + 1);
  auto it = expected_.find(rel);
  if (it == expected_.end()) {
    // A season that prepare did not unpack is read as it is; a stray file in one it did is not.
    std::string prefix = rel.substr(0, rel.find('/') + 1);
    auto e = expected_.lower_bound(prefix);
    bool unpacked = e != expected_.end() && e->first.compare(0, prefix.size(), prefix) == 0;
    return unpacked ? path + " was not unpacked from the archives" : std::string();
  }
  if (bytes.size() != it->second.size)
    return path + " holds " + std::to_string(bytes.size()) + " bytes, " + std::to_string(it->second.size) +
           " were unpacked";
  if (DataCache::checksumOf(bytes) != it->second.checksum)
    return path + " is not the file that was unpacked (its checksum differs)";
  return {};
}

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
