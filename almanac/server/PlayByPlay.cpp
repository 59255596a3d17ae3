#include "PlayByPlay.h"

#include "DataCache.h"
#include "EventArchive.h"
#include "InputRecord.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char* const kRepair = " (run `almanac prepare` to repair the data cache)";

}  // namespace

std::map<std::string, PlayByPlay::Expected> PlayByPlay::expectedOf(
    const std::map<std::string, DataCache::FileRecord>& record) {
  std::map<std::string, Expected> expected;
  for (const auto& [rel, r] : record)
    if (rel.compare(0, 7, "events/") == 0 && InputRecord::feedsOf(rel, {}) != "-")
      expected[rel.substr(7)] = {r.size, r.checksum};
  return expected;
}

PlayByPlay::PlayByPlay(std::string eventsDir, std::map<std::string, Expected> expected)
    : eventsDir_(std::move(eventsDir)), expected_(std::move(expected)), archive_(new EventArchive) {
  // Every read of an event file, at loading and at each rendering, is held to the file as unpacked.
  archive_->setFileCheck([this](const std::string& path, std::string_view bytes) { return checkFile(path, bytes); });
}
PlayByPlay::~PlayByPlay() = default;

std::string PlayByPlay::checkFile(const std::string& path, std::string_view bytes) const {
  const std::string rel =
      path.compare(0, eventsDir_.size() + 1, eventsDir_ + "/") == 0 ? path.substr(eventsDir_.size() + 1) : path;
  auto it = expected_.find(rel);
  if (it == expected_.end()) return path + " was not unpacked from the archives" + kRepair;
  if (bytes.size() != it->second.size)
    return path + " holds " + std::to_string(bytes.size()) +
           (bytes.size() > it->second.size ? " bytes or more, " : " bytes, ") + std::to_string(it->second.size) +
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
  const std::string dir = eventsDir_ + "/" + std::to_string(year);
  if (expected_.empty())
    throw Damaged("event files of " + std::to_string(year) + ": no record of the files unpacked into " + eventsDir_ +
                  " (run `almanac prepare`)");
  // Exactly the files recorded, each read once and no more than one byte past its size: a file in the folder
  // that was never unpacked is never read into the season, and one gone for a moment fails it.
  std::vector<EventArchive::SeasonFile> files;
  const std::string prefix = std::to_string(year) + "/";
  for (auto it = expected_.lower_bound(prefix);
       it != expected_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    files.push_back({eventsDir_ + "/" + it->first, static_cast<size_t>(it->second.size) + 1});
  if (files.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_[year] = State::Absent;
    return false;
  }
  std::string error;
  // Nothing is marked loaded unless every file was read: the next request tries again.
  if (!archive_->loadSeason(dir, files, &error)) throw Damaged("event files of " + std::to_string(year) + ": " + error);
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
  loadSeasonLocked(year, true);
  if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml, &why)) return true;
  if (!why.empty()) throw Damaged("the event file of " + gameId + ": " + why);
  throw Damaged("the event file of " + gameId + " has changed since it was loaded" + std::string(kRepair));
}
