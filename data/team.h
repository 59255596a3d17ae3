// One entry of the shipped team list, with the franchise's position on the team map.
#pragma once
#include <string>

struct team {
  std::string teamID;
  std::string location;
  std::string name;
  std::string letter;
  int primaryColor = 0;
  int mapX = 0;
  int mapY = 0;

  // Finishes a record whose texts and colour are filled: capitals, letter, map position (0, 0).
  void setup();
};
