/*
 * Loads a season's player names from roster files into a map keyed by player id. addFile reads the
 * whole file and hands its text to addText, which splits it into lines and fields and passes each
 * good line to add. Lines that cannot be read are reported in problems, and reading goes on. When
 * an id is added more than once, the first name given for it is the one kept, and find returns a
 * pointer to it or null.
 */
#include "RetroRoster.h"

#include "CsvReader.h"

#include <fstream>
#include <sstream>

namespace {

// Splits only at '/', so a path without one comes back whole as the file name used in problems.
std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool RetroRoster::addFile(const std::string& path, std::vector<RetroProblem>& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.push_back({"", baseName(path), 0, "cannot open the roster file"});
    return false;
  }
  // The whole file is read into one string for CsvReader. Once the file opens, the result is true
  // even if addText rejects every line.
  std::ostringstream all;
  all << in.rdbuf();
  addText(all.str(), baseName(path), problems);
  return true;
}

void RetroRoster::addText(const std::string& text, const std::string& fileName, std::vector<RetroProblem>& problems) {
  CsvReader reader(text);
  std::vector<std::string_view> fields;
  while (reader.next(fields)) {
    // A bad line is reported with its 1-based line number and skipped; the lines after it are
    // still read.
    if (fields.size() < 3 || fields[0].empty()) {
      problems.push_back({"", fileName, reader.line(), "not a roster line (id, last name, first name, ...)"});
      continue;
    }
    // Roster lines put the last name before the first, so fields 2 and 1 are passed swapped into
    // add's (first, last) order.
    add(std::string(fields[0]), std::string(fields[2]), std::string(fields[1]));
  }
}

void RetroRoster::add(const std::string& id, const std::string& first, const std::string& last) {
  // A player traded during the season is on two rosters under the same name; the first one stays.
  names_.emplace(id, Name{first, last});
}

const RetroRoster::Name* RetroRoster::find(const std::string& id) const {
  auto it = names_.find(id);
  return it == names_.end() ? nullptr : &it->second;
}
