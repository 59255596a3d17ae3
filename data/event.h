// One plate appearance or play of the play-by-play, with the count and the running score.
#pragma once
#include <string>

struct event {
  std::string playerid = "Player ID not Found";
  std::string pitcherid = "Pitcher ID not Found";
  int half = 0;  // 0 away half, 1 home half
  int balls = -1;
  int strikes = -1;
  int inning = -1;
  int awayscore = -1;
  int homescore = -1;
  std::string result = "Result not found";
  std::string pbp = "Play by Play not found";
};
