// Replays the records of one game of an event file (from its id record up to the next one): lineups, each
// side's pitcher, outs, runners and the running score, into a RetroGame.
#pragma once

#include "RetroGame.h"

#include <string>
#include <string_view>

class RetroRoster;

class RetroGameReader {
 public:
  // text holds the game's records; firstLine is the line of its id record in fileName. Records that cannot
  // be read, and plays that do not fit the tracked bases and outs, end up in the game's problems. Without
  // withText the events get no sentence, which is all a check of the whole game needs.
  static RetroGame read(std::string_view text, const RetroRoster& roster, const std::string& fileName, int firstLine,
                        bool withText = true);
};
