// A team as titles and screens show it: texts in capitals and colours as 0xRRGGBB.
#pragma once
#include <string>

struct teamData {
  std::string teamID;
  std::string location;
  std::string name;
  std::string initial;
  int primaryColor = 0;
  int secondaryColor = 0;
  std::string primaryColorName;
  std::string secondaryColorName;
};
