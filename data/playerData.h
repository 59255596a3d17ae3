// One line of the box score; isPitcher is the pitching flag of the list that built it.
#pragma once
#include <string>

struct playerData {
  std::string id;
  std::string firstname;
  std::string lastname;
  int isPitcher = 0;
};
