// The play-by-play and box-score elements of the games that have event files, read season by season the
// first time a game of that season is asked for. A season is read from exactly the files prepare recorded for
// it, whole or not at all: one whose files are damaged or cannot be read now (too few descriptors, too little
// memory, a file gone for a moment) is never taken for a season without play-by-play, and rendering fails
// (Damaged, saying what failed and what to do) until every file can be read.
#pragma once

#include "DataCache.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

class EventArchive;

class PlayByPlay {
 public:
  // What a game's document cannot be made without; says which file and what to do.
  struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  struct Expected {
    uint64_t size = 0;
    uint64_t checksum = 0;
  };

  // eventsDir holds one unpacked folder per season (<eventsDir>/2004/...). expected: the files as they
  // were unpacked, by path below eventsDir ("2004/2004BOS.EVA"); a season is read from the files listed
  // for it, each held to its size and checksum as it is read, and a season none are listed for has no
  // play-by-play. With nothing expected (a cache prepared before files were recorded) no season is read.
  explicit PlayByPlay(std::string eventsDir, std::map<std::string, Expected> expected = {});
  ~PlayByPlay();
  // Sets the files as unpacked, once the cache is prepared and before any season is read.
  void setExpected(std::map<std::string, Expected> expected) { expected_ = std::move(expected); }
  // The event files and rosters of a cache's record (InputRecord's), by path below eventsDir.
  static std::map<std::string, Expected> expectedOf(const std::map<std::string, DataCache::FileRecord>& record);

  // Fills the playbyplay and finalstats elements of a game; false when the game has no event file.
  // Throws Damaged when it has one that cannot be read as it was unpacked.
  bool render(const std::string& gameId, int year, std::string& playByPlayXml, std::string& finalStatsXml);

  // Reads a season's event files now (start-up warming); false when it has none. Throws Damaged.
  bool loadSeason(int year);

 private:
  enum class State { Loaded, Absent };
  // Empty when the bytes read from an event file are those that were unpacked; else what is wrong.
  std::string checkFile(const std::string& path, std::string_view bytes) const;
  bool loadSeasonLocked(int year, bool reload);

  std::string eventsDir_;
  std::map<std::string, Expected> expected_;
  std::unique_ptr<EventArchive> archive_;
  std::mutex mutex_;
  std::map<int, std::unique_ptr<std::mutex>> seasonLocks_;
  std::map<int, State> state_;
};
