// The standings of one season after each day with games: every league's clubs, and each division's, in
// rank order by winning percentage.
#pragma once

#include "BaseballData.h"

#include <functional>
#include <string>
#include <vector>

class SeasonStandings {
 public:
  struct Entry {
    int season = -1;  // team season
    int wins = 0;
    int losses = 0;
    int leagueRank = 0;
    int divisionRank = -1;  // -1 before divisions
  };

  struct List {
    std::string code;          // division code, or "league" for the whole league
    std::vector<int> entries;  // indexes into Day::entries, in rank order
  };

  struct League {
    std::string code;         // "AL", "NL", ...
    std::vector<List> lists;  // the divisions (E, C, W), then the whole league
  };

  struct Day {
    int date = 0;
    std::vector<Entry> entries;
    std::vector<League> leagues;  // by code
  };

  // Calls onDay for each date of the year with regular-season games, in date order, with the standings
  // after that day's games. Ties and games without a decision count for neither side; a club that has not
  // played yet stands at .500. Clubs level on percentage share the rank.
  static void compute(const BaseballData& data, int year, const std::function<void(const Day&)>& onDay);
};
