// One season of a team: year, league, thirty statistics with their league comparison, and the
// post-season series the team won. Defaults are those of a season the document says nothing of.
#pragma once
#include <string>

struct season {
  static const int NUM_STATS = 30;

  int year = -1;
  std::string league;
  float teamStats[NUM_STATS];
  float leagueComparison[NUM_STATS];
  bool worldSeriesWon = false;
  bool leagueSeriesWon = false;
  bool divisionSeriesWon = false;

  season() {
    for (int i = 0; i < NUM_STATS; ++i) {
      teamStats[i] = -1.0f;
      leagueComparison[i] = -1.0f;
    }
  }
};
