// One game of the event files, replayed into its play-by-play events and the players who appeared, and
// rendered as the playbyplay and finalstats elements of a single-game document.
#pragma once

#include "RetroProblem.h"

#include <string>
#include <vector>

class RetroGame {
 public:
  // One play that is an event (substitution markers are not events).
  struct Event {
    int inning = -1;
    int half = 0;           // 0 the visitors bat, 1 the home team bats
    std::string batterId;   // the batter at the plate, also for steals and pickoffs
    std::string pitcherId;  // the defence's pitcher at the time of the play
    int balls = -1;         // count when the play happened, -1 when unknown
    int strikes = -1;
    std::string result;  // result class: "Single", "Strikeout", "Stolen Base", ...
    std::string text;    // what a fan reads: "Jeter singled to left. Matsui scored."
    int awayScore = 0;   // score after the play
    int homeScore = 0;
    int outs = 0;  // outs in the half-inning after the play
    int line = 0;  // line of the play record in its file
  };

  struct Player {
    std::string id;
    std::string firstName;
    std::string lastName;
  };

  std::string id;        // e.g. BOS200410230: home team, yyyymmdd, game number
  std::string file;      // event file it came from
  int line = 0;          // line of its id record
  std::string awayTeam;  // team codes of the info records
  std::string homeTeam;
  std::string date;  // yyyy/mm/dd as the info record gives it

  std::vector<Event> events;  // in order of play
  // Players who appeared, in order of first appearance (starters first, in batting order).
  std::vector<Player> awayBatters, awayPitchers, homeBatters, homePitchers;

  int awayRuns = 0;  // final score of the play-by-play
  int homeRuns = 0;

  std::vector<RetroProblem> problems;  // records of this game that could not be read

  // <playbyplay> with one <inning num> per inning, its <away> half then its <home> half (absent when not
  // played), each <event playerid pitcherid balls strikes result pbp> holding <score awayscore homescore/>.
  // An inning whose home half was played first carries first="home" and holds that half first.
  std::string playByPlayXml() const;
  // <finalstats> with <away> and <home>, each with <batting> and <pitching> lists of
  // <player id firstname lastname/>.
  std::string finalStatsXml() const;
};
