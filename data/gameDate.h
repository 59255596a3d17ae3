// The date texts of a single game; day and month in capitals, the year as the document gives it.
#pragma once
#include <string>

struct gameDate {
  std::string daytext;
  std::string monthtext;
  std::string year;
};
