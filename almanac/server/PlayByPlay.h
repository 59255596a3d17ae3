// The play-by-play and box-score elements of the games that have event files, read season by season the
// first time a game of that season is asked for. A season is read from exactly the files the record lists for
// it now, whole or not at all: one whose files are damaged or cannot be read now (too few descriptors, too
// little memory, a file gone for a moment) is never taken for a season without play-by-play, and rendering
// fails (Damaged, saying what failed and what to do) until every file can be read. A season read from files
// the record no longer lists as they are is read again, so a record mended while serving is honoured at once.
#pragma once

#include "InputRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EventArchive;

class PlayByPlay {
 public:
  // What a game's document cannot be made without; says which file and what to do.
  struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Where a game's play-by-play is filed in its season's folder: the start of its file's name ("2004BOS.EV"
  // for a regular-season game at Boston, "2004WS", "2004ALCS", "2004NLD" for the post-season rounds), and
  // whether it is a post-season game (whose files are the .EVE ones). A season whose record lists files of
  // that kind but none of that name has lost the game's file from its record; an empty name checks nothing.
  struct Filed {
    std::string name;
    bool postSeason = false;
  };

  // cacheDir holds one unpacked folder per season below events/ (<cacheDir>/events/2004/...); record is the
  // record of that folder's files (by path below cacheDir, "events/2004/2004BOS.EVA"). A season none are
  // listed for has no play-by-play; with no record at all no season is read.
  PlayByPlay(std::string cacheDir, std::shared_ptr<const InputRecord> record);
  ~PlayByPlay();

  // Fills the playbyplay and finalstats elements of a game; false when the game has no event file.
  // Throws Damaged when it has one that cannot be read as it was unpacked, or when the record has lost the
  // line of its file or of either club's roster.
  bool render(const std::string& gameId, int year, const Filed& filed, std::string& playByPlayXml,
              std::string& finalStatsXml);

  // Reads a season's event files now (start-up warming); false when it has none. Throws Damaged.
  bool loadSeason(int year);

 private:
  struct Line {
    std::string rel;
    uint64_t size = 0, checksum = 0;
    bool operator==(const Line& o) const { return rel == o.rel && size == o.size && checksum == o.checksum; }
  };
  struct Season {
    std::vector<Line> files;  // what it was read from
    uint64_t generation = 0;  // of the record it was last found to agree with
  };
  // The season's event files and rosters as the record lists them.
  static std::vector<Line> seasonFiles(const InputRecord::Snapshot& record, int year);
  std::shared_ptr<const InputRecord::Snapshot> record(int year) const;
  // Reads the season unless it was read from what the record lists now; false when the record lists nothing.
  bool ensureSeason(int year, const InputRecord::Snapshot& record);
  void readSeason(int year, std::vector<Line> files, uint64_t generation);
  std::mutex* seasonLock(int year);
  // Empty when the bytes read from an event file are those that were unpacked; else what is wrong.
  std::string checkFile(const std::string& path, std::string_view bytes) const;

  std::string cacheDir_;
  std::shared_ptr<const InputRecord> record_;
  std::unique_ptr<EventArchive> archive_;
  std::mutex mutex_;
  std::map<int, std::unique_ptr<std::mutex>> seasonLocks_;
  std::map<int, Season> seasons_;  // those read whole
};
