// Writes the documents of the data API and the shipped standings files from the data in memory.
#pragma once

#include "BaseballData.h"

#include <string>

class PlayByPlay;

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

  static const char* monthName(int month);
  static const char* dayName(int dayOfWeek);

 private:
  void appendClubInfo(std::string& out, int teamSeason, const char* indent) const;

  const BaseballData& data_;
  PlayByPlay* playByPlay_;
};
