// One fault found while reading the event files: a record that could not be read, or a final score that
// disagrees with the game log.
#pragma once

#include <string>

struct RetroProblem {
  std::string gameId;  // empty when the fault lies outside any game (a roster, an unreadable file)
  std::string file;    // file name within the season folder
  int line = 0;        // 1-based line in that file, 0 when the fault is not tied to a line
  std::string what;    // what is wrong, in a sentence
};
