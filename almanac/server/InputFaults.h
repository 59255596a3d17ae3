#pragma once

#include "InputRecord.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The faults found in the files read once, at start-up (the game logs and the tables), against the record of
// that moment, and what they refuse until the files are read again.
class InputFaults {
 public:
  // A file failed its check (or could not be read): every document its intact bytes fed, as recorded, is
  // refused, and so is every year yearsRead puts a game into. A file the record does not list is refused by
  // what its bytes hold; one recorded as feeding every document, or that left nothing to go by, refuses all.
  void refuse(const InputRecord::Snapshot& record, const std::string& rel, const std::string& fault,
              const std::set<int>& yearsRead);
  const std::vector<std::string>& faults() const { return faults_; }
  // Why a document drawing on a year cannot be made now; empty when it can.
  std::string yearFault(int year) const;
  // Why no document can be made now; empty when one can.
  const std::string& everyFault() const { return everyFault_; }

 private:
  std::map<int, std::string> yearFaults_;
  std::string everyFault_;
  std::vector<std::string> faults_;
};
