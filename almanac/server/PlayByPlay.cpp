#include "PlayByPlay.h"

#include "DataCache.h"
#include "EventArchive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* const kRepair = " (run `almanac prepare` to repair the data cache)";

}  // namespace

std::string PlayByPlay::verifySeason(int year) const {
  // Every file unpacked is still there as a file of its size; the bytes are held to their checksum as the
  // season is read, so this takes no descriptor and reads nothing twice.
  std::string prefix = std::to_string(year) + "/";
  for (auto it = expected_.lower_bound(prefix);
       it != expected_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    std::string path = eventsDir_ + "/" + it->first;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      const int err = errno;
      return "cannot read " + path + ": " + std::strerror(err) + EventArchive::adviceFor(err);
    }
    if (!S_ISREG(st.st_mode)) return path + " is not a file" + kRepair;
    if (static_cast<uint64_t>(st.st_size) != it->second.size)
      return path + " holds " + std::to_string(st.st_size) + " bytes, " + std::to_string(it->second.size) +
             " were unpacked" + kRepair;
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
    return unpacked ? path + " was not unpacked from the archives" + kRepair : std::string();
  }
  if (bytes.size() != it->second.size)
    return path + " holds " + std::to_string(bytes.size()) + " bytes, " + std::to_string(it->second.size) +
           " were unpacked" + kRepair;
  if (DataCache::checksumOf(bytes) != it->second.checksum)
    return path + " is not the file that was unpacked (its checksum differs)" + kRepair;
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
  if (expected) {
    std::string fault = verifySeason(year);
    if (!fault.empty()) throw Damaged("event files of " + std::to_string(year) + ": " + fault);
  } else if (!isDirectory(dir)) {
    struct stat st;
    // A folder that is there but cannot be looked into is not a season without event files.
    const int err = ::stat(dir.c_str(), &st) == 0 ? ENOTDIR : errno;
    if (err != ENOENT)
      throw Damaged("cannot read the event files in " + dir + ": " + std::strerror(err) + EventArchive::adviceFor(err));
    std::lock_guard<std::mutex> lock(mutex_);
    state_[year] = State::Absent;
    return false;
  }
  std::string error;
  // Nothing is marked loaded unless every file was read: the next request tries again.
  if (!archive_->loadSeason(dir, &error)) throw Damaged("event files of " + std::to_string(year) + ": " + error);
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
  std::string why;
  if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml, &why)) return true;
  if (!why.empty()) throw Damaged("the event file of " + gameId + ": " + why);
  // The game moved in its file since the season was read: read it again if it is as unpacked, else fail.
  std::mutex* seasonLock;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seasonLock = seasonLocks_[year].get();
  }
  std::lock_guard<std::mutex> lock(*seasonLock);
  if (!expected_.empty()) {
    std::string fault = verifySeason(year);
    if (!fault.empty()) throw Damaged("event files of " + std::to_string(year) + ": " + fault);
    loadSeasonLocked(year, true);
    if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml, &why)) return true;
    if (!why.empty()) throw Damaged("the event file of " + gameId + ": " + why);
  }
  throw Damaged("the event file of " + gameId + " has changed since it was loaded" + std::string(kRepair));
}
