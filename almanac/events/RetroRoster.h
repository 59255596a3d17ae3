// Player names of one season, from the TTTYYYY.ROS roster files (id, last name, first name, ...).
#pragma once

#include "RetroProblem.h"

#include <string>
#include <unordered_map>
#include <vector>

class RetroRoster {
 public:
  struct Name {
    std::string first;
    std::string last;
  };

  // Adds the players of one roster file; returns false when it cannot be read. Lines that are not
  // roster lines are reported in problems.
  bool addFile(const std::string& path, std::vector<RetroProblem>& problems);
  // Adds the roster text of one file (as addFile does for its content).
  void addText(const std::string& text, const std::string& fileName, std::vector<RetroProblem>& problems);
  void add(const std::string& id, const std::string& first, const std::string& last);

  // The player's name; null when the id is in no roster.
  const Name* find(const std::string& id) const;
  size_t size() const { return names_.size(); }

 private:
  std::unordered_map<std::string, Name> names_;
};
