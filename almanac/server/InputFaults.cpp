#include "InputFaults.h"

void InputFaults::refuse(const InputRecord::Snapshot& record, const std::string& rel, const std::string& fault,
                         const std::set<int>& yearsRead) {
  faults_.push_back(fault);
  const DataCache::FileRecord* r = record.find(rel);
  bool everything = false;
  std::set<int> years = r ? InputRecord::yearsOf(r->feeds, &everything) : std::set<int>{};
  // A record from before feeds were kept says nothing of the file's reach, nor does a table's absence, nor a
  // file neither recorded nor read.
  if ((r && r->feeds.empty()) || (!r && (InputRecord::feedsOf(rel, {}) == "*" || yearsRead.empty()))) everything = true;
  if (everything) {
    if (everyFault_.empty()) everyFault_ = fault;
    return;
  }
  years.insert(yearsRead.begin(), yearsRead.end());
  for (int y : years) yearFaults_.emplace(y, fault);
}

std::string InputFaults::yearFault(int year) const {
  if (!everyFault_.empty()) return everyFault_;
  auto it = yearFaults_.find(year);
  return it == yearFaults_.end() ? std::string() : it->second;
}
