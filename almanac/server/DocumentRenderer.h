// Writes the documents of the data API and the shipped standings files from the data in memory.
#pragma once

#include "BaseballData.h"
#include "PlayByPlay.h"

#include <string>

class DocumentRenderer {
 public:
  // playByPlay may be null: single games then carry no innings and the game logs' starting line-ups.
  DocumentRenderer(const BaseballData& data, PlayByPlay* playByPlay);

  // A club's seasons ("NYA.xml").
  std::string teamSeasons(int club) const;
  // A club's games of one season ("NYA1927.xml"); the club must have played that year.
  std::string schedule(int teamSeason) const;
  // One game ("NYA192704150.xml").
  std::string game(int game) const;
  // "xml/standings/<year>.xml".
  std::string standings(int year) const;

  // Where a game's play-by-play is filed in its season's event files.
  PlayByPlay::Filed filed(int game) const;

  static const char* monthName(int month);
  static const char* dayName(int dayOfWeek);

 private:
  void appendClubInfo(std::string& out, int teamSeason, const char* indent) const;

  const BaseballData& data_;
  PlayByPlay* playByPlay_;
};
