// The event files of the seasons loaded so far, indexed by game id, and the single-game documents built from
// them. Safe to use from several threads: loading takes a writer lock, lookups and rendering a reader lock.
#pragma once

#include "RetroGame.h"
#include "RetroProblem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

class RetroRoster;

class EventArchive {
 public:
  // What loading keeps of each game; the play-by-play itself is read again from its file on request.
  struct GameSummary {
    std::string id;
    std::string file;  // full path of the event file
    int line = 0;      // line of the id record
    std::string awayTeam;
    std::string homeTeam;
    int awayRuns = 0;  // final score of the play-by-play
    int homeRuns = 0;
    int eventCount = 0;
  };

  EventArchive();
  ~EventArchive();

  // Judges the bytes of an event file as read, before anything is made of them: empty when they may be used,
  // else what is wrong with them. Set once, before any season is loaded.
  using FileCheck = std::function<std::string(const std::string& path, std::string_view bytes)>;
  void setFileCheck(FileCheck check) { check_ = std::move(check); }

  // One file a season is read from, and the most bytes it may hold (its recorded size, say).
  struct SeasonFile {
    std::string path;
    size_t maxBytes = SIZE_MAX;
  };
  // Reads exactly these event files (*.EVA, *.EVN, *.EVF, *.EVE) and rosters (*.ROS) of one season, in the
  // folder dir (which names the season when no game does); other names are left alone. Each game is replayed
  // once to check it; problems() collects the records that could not be read. The season is read whole or not
  // at all: false, with what failed and what to do in error, when there is no event file, or any file is
  // missing, is not a regular file, cannot be read, holds more than its most bytes or fails the file check, or
  // the machine runs short while reading. Loading a season again replaces it (a failed load keeps what was
  // loaded before).
  bool loadSeason(const std::string& dir, const std::vector<SeasonFile>& files, std::string* error = nullptr);
  // Reads every event file and roster that the season folder dir (such as <cache>/2004/) lists now.
  bool loadSeason(const std::string& dir, std::string* error = nullptr);
  // Whether a file of that name is one a season is read from.
  static bool isSeasonFile(const std::string& name);

  bool hasSeason(int year) const;
  bool hasGame(const std::string& gameId) const;
  // The summary of a loaded game; false when the game is unknown.
  bool summary(const std::string& gameId, GameSummary& out) const;
  // Ids of the loaded games of a season, sorted.
  std::vector<std::string> gameIds(int year) const;

  // Replays one game from its file, read whole and judged by the file check (about a tenth of a millisecond);
  // null when the game is unknown or its file can no longer be read, fails the check or has changed since
  // loading (load the season again). why, when given, says why a file could not be read or failed the
  // check; it stays empty for an unknown game and for one that moved in its file.
  std::shared_ptr<const RetroGame> game(const std::string& gameId, std::string* why = nullptr) const;
  // The playbyplay and finalstats elements of a loaded game; false (both left empty) as game() fails.
  bool renderGame(const std::string& gameId, std::string& playByPlayXml, std::string& finalStatsXml,
                  std::string* why = nullptr) const;

  // Compares the play-by-play's final score with the expected one (the game log's) and records a problem
  // when they differ or the game is unknown. Returns true when they agree.
  bool checkFinalScore(const std::string& gameId, int awayRuns, int homeRuns);

  // Everything found wrong so far: season by season in the order found, then checks of unknown games.
  std::vector<RetroProblem> problems() const;

  // The season of a game id (characters 4 to 7), -1 when the id is malformed.
  static int yearOfGame(const std::string& gameId);
  // What to do when a data file cannot be read for the system's reason err (an errno), as " (...)".
  static std::string adviceFor(int err);

 private:
  struct Season;
  struct FileResult;
  bool readSeason(const std::string& dir, const std::vector<SeasonFile>& files, std::string* error);
  static void readEventFile(const SeasonFile& file, const RetroRoster& roster, const FileCheck& check, FileResult& out);

  mutable std::shared_mutex mutex_;
  std::map<int, std::unique_ptr<Season>> seasons_;
  std::vector<RetroProblem> problems_;
  FileCheck check_;
};
