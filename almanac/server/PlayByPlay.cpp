#include "PlayByPlay.h"

#include "EventArchive.h"

namespace {

const char* const kRepair = " (run `almanac prepare` to repair the data cache)";

bool endsWith(const std::string& s, const char* end) {
  const std::string e(end);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

PlayByPlay::PlayByPlay(std::string cacheDir, std::shared_ptr<const InputRecord> record)
    : cacheDir_(std::move(cacheDir)),
      record_(record ? std::move(record) : std::make_shared<InputRecord>()),
      archive_(new EventArchive) {
  while (cacheDir_.size() > 1 && cacheDir_.back() == '/') cacheDir_.pop_back();
  // Every read of an event file, at loading and at each rendering, is held to the record as it is then.
  archive_->setFileCheck([this](const std::string& path, std::string_view bytes) { return checkFile(path, bytes); });
}
PlayByPlay::~PlayByPlay() = default;

std::string PlayByPlay::checkFile(const std::string& path, std::string_view bytes) const {
  const std::string rel =
      path.compare(0, cacheDir_.size() + 1, cacheDir_ + "/") == 0 ? path.substr(cacheDir_.size() + 1) : path;
  auto record = record_->current();
  std::string fault = record->check(rel, bytes);
  if (fault.empty()) return fault;
  // A file is read to one byte past its recorded size, never further.
  const DataCache::FileRecord* r = record->find(rel);
  if (r && bytes.size() > r->size)
    return path + " holds " + std::to_string(bytes.size()) + " bytes or more, " + std::to_string(r->size) +
           " were unpacked" + kRepair;
  return cacheDir_ + "/" + fault + kRepair;
}

std::vector<PlayByPlay::Line> PlayByPlay::seasonFiles(const InputRecord::Snapshot& record, int year) {
  std::vector<Line> files;
  const std::string season = std::to_string(year), prefix = "events/" + season + "/";
  for (auto it = record.files.lower_bound(prefix);
       it != record.files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    if (InputRecord::feedsOf(it->first, {}) == season)
      files.push_back({it->first, it->second.size, it->second.checksum});
  return files;
}

std::shared_ptr<const InputRecord::Snapshot> PlayByPlay::record(int year) const {
  auto record = record_->current();
  if (record->files.empty())
    throw Damaged("event files of " + std::to_string(year) + ": " +
                  (record->why.empty() ? "no record of the files unpacked into " + cacheDir_ : record->why) +
                  " (run `almanac prepare`)");
  return record;
}

std::mutex* PlayByPlay::seasonLock(int year) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& slot = seasonLocks_[year];
  if (!slot) slot = std::make_unique<std::mutex>();
  return slot.get();
}

void PlayByPlay::readSeason(int year, std::vector<Line> files, uint64_t generation) {
  // Exactly the files recorded, each read once and no more than one byte past its size: a file in the folder
  // that was never unpacked is never read into the season, and one gone for a moment fails it.
  std::vector<EventArchive::SeasonFile> paths;
  for (const Line& f : files) paths.push_back({cacheDir_ + "/" + f.rel, static_cast<size_t>(f.size) + 1});
  std::string error;
  if (!archive_->loadSeason(cacheDir_ + "/events/" + std::to_string(year), paths, &error)) {
    // What was read before is no longer what the record lists: the next request tries again.
    std::lock_guard<std::mutex> lock(mutex_);
    seasons_.erase(year);
    throw Damaged("event files of " + std::to_string(year) + ": " + error);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  seasons_[year] = {std::move(files), generation};
}

bool PlayByPlay::ensureSeason(int year, const InputRecord::Snapshot& record) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto s = seasons_.find(year);
    // Read from this record, or from a newer one than a request that looked a moment before it changed.
    if (s != seasons_.end() && s->second.generation >= record.generation) return true;
  }
  std::vector<Line> files = seasonFiles(record, year);
  if (files.empty()) return false;
  // Other seasons stay readable while one season loads; requests for the same season wait for it.
  std::lock_guard<std::mutex> seasonLocked(*seasonLock(year));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto s = seasons_.find(year);
    if (s != seasons_.end() && s->second.files == files) {
      s->second.generation = std::max(s->second.generation, record.generation);
      return true;
    }
  }
  readSeason(year, std::move(files), record.generation);
  return true;
}

bool PlayByPlay::loadSeason(int year) { return ensureSeason(year, *record(year)); }

bool PlayByPlay::render(const std::string& gameId, int year, const Filed& filed, std::string& playByPlayXml,
                        std::string& finalStatsXml) {
  // One record for the whole rendering, the record as it is now.
  auto record = this->record(year);
  if (!ensureSeason(year, *record)) return false;
  const std::string folder = "events/" + std::to_string(year) + "/";
  EventArchive::GameSummary game;
  if (!archive_->summary(gameId, game)) {
    if (filed.name.empty()) return false;
    // A game is without play-by-play only when its season has none of its kind, never for a lost line.
    bool kindListed = false, named = false;
    for (const Line& f : seasonFiles(*record, year)) {
      const std::string name = f.rel.substr(folder.size());
      if (endsWith(name, ".ROS") || endsWith(name, ".EVE") != filed.postSeason) continue;
      kindListed = true;
      named = named || name.compare(0, filed.name.size(), filed.name) == 0;
    }
    if (kindListed && !named)
      throw Damaged("the event file of " + gameId + ": the record lists " + std::to_string(year) + "'s " +
                    (filed.postSeason ? "post-season" : "regular-season") + " event files but none named " + cacheDir_ +
                    "/" + folder + filed.name + "*" + kRepair);
    return false;
  }
  // Without its roster a club's players would be named from elsewhere, or not at all.
  for (const std::string& club : {game.awayTeam, game.homeTeam}) {
    const std::string roster = folder + club + std::to_string(year) + ".ROS";
    if (!record->find(roster))
      throw Damaged("the rosters of " + gameId + ": the record lists no " + cacheDir_ + "/" + roster + kRepair);
  }
  std::string why;
  if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml, &why)) return true;
  if (!why.empty()) throw Damaged("the event file of " + gameId + ": " + why);
  // The game moved in its file since the season was read: read it again if it is as recorded, else fail.
  {
    std::lock_guard<std::mutex> seasonLocked(*seasonLock(year));
    readSeason(year, seasonFiles(*record, year), record->generation);
  }
  if (archive_->renderGame(gameId, playByPlayXml, finalStatsXml, &why)) return true;
  if (!why.empty()) throw Damaged("the event file of " + gameId + ": " + why);
  throw Damaged("the event file of " + gameId + " has changed since it was loaded" + std::string(kRepair));
}
