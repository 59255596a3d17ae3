#include "PlayByPlay.h"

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

#ifdef ZEPHLIN_HAVE_RETROEVENTS

PlayByPlay::PlayByPlay(std::string eventsDir) : eventsDir_(std::move(eventsDir)), archive_(new EventArchive) {}
PlayByPlay::~PlayByPlay() = default;

bool PlayByPlay::available() { return true; }

bool PlayByPlay::loadSeason(int year) {
  std::shared_ptr<std::once_flag> once;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = loaded_[year];
    if (!slot) slot = std::make_shared<std::once_flag>();
    once = slot;
  }
  // Other seasons stay readable while one season loads; requests for the same season wait for it.
  std::call_once(*once, [&] {
    std::string dir = eventsDir_ + "/" + std::to_string(year);
    bool ok = false;
    if (isDirectory(dir)) {
      std::string error;
      ok = archive_->loadSeason(dir, &error);
      if (!ok) std::fprintf(stderr, "almanac: event files of %d not read: %s\n", year, error.c_str());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    present_[year] = ok;
  });
  std::lock_guard<std::mutex> lock(mutex_);
  return present_[year];
}

bool PlayByPlay::render(const std::string& gameId, int year, std::string& playByPlayXml, std::string& finalStatsXml) {
  if (!loadSeason(year)) return false;
  return archive_->renderGame(gameId, playByPlayXml, finalStatsXml);
}

#else

class EventArchive {};

PlayByPlay::PlayByPlay(std::string eventsDir) : eventsDir_(std::move(eventsDir)) {}
PlayByPlay::~PlayByPlay() = default;
bool PlayByPlay::available() { return false; }
bool PlayByPlay::loadSeason(int) { return false; }
bool PlayByPlay::render(const std::string&, int, std::string&, std::string&) { return false; }

#endif
