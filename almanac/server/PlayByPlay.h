// The play-by-play and box-score elements of the games that have event files, read season by season the
// first time a game of that season is asked for.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

class EventArchive;

class PlayByPlay {
 public:
  // eventsDir holds one unpacked folder per season (<eventsDir>/2004/...).
  explicit PlayByPlay(std::string eventsDir);
  ~PlayByPlay();

  // Whether event files can be read at all (the reader is built in).
  static bool available();

  // Fills the playbyplay and finalstats elements of a game; false when the game has no event file.
  bool render(const std::string& gameId, int year, std::string& playByPlayXml, std::string& finalStatsXml);

  // Reads a season's event files now (start-up warming); false when it has none.
  bool loadSeason(int year);

 private:
  std::string eventsDir_;
  std::unique_ptr<EventArchive> archive_;
  std::mutex mutex_;
  std::map<int, std::shared_ptr<std::once_flag>> loaded_;
  std::map<int, bool> present_;
};
