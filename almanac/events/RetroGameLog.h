// Final scores of the Retrosheet game logs (GLyyyy.TXT, GLWS.TXT, ...), by the game id of the event files,
// against which the play-by-play is checked.
#pragma once

#include "RetroProblem.h"

#include <string>
#include <vector>

class RetroGameLog {
 public:
  struct Score {
    std::string gameId;  // home team, yyyymmdd, game number
    int awayRuns = 0;
    int homeRuns = 0;
  };

  // Reads one game-log file; false when it cannot be opened. Lines it cannot read go to problems.
  static bool read(const std::string& path, std::vector<Score>& scores, std::vector<RetroProblem>& problems);
  // The same for the text of a game-log file.
  static void readText(const std::string& text, const std::string& fileName, std::vector<Score>& scores,
                       std::vector<RetroProblem>& problems);
};
