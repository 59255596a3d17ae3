// One line of a standings list, in the order the standings file gives.
#pragma once
#include <string>

struct rank {
  std::string id;
  std::string location;
  std::string name;
  int rank = -1;
};
