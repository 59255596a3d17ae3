/*
 * Reads the whole file into text_ before making the reader, so the reader's views stay valid while
 * the table lives. open takes the first record as the header and maps each name to its position.
 */
#include "CsvTable.h"

#include <algorithm>

bool CsvTable::open(const std::string& path, std::initializer_list<const char*> columns, std::string* error) {
  if (!CsvReader::readFile(path, text_, error)) return false;
  reader_ = std::make_unique<CsvReader>(text_);
  std::vector<std::string_view> header;
  if (!reader_->next(header)) {
    if (error) *error = path + " is empty; run 'almanac prepare' again";
    return false;
  }
  columns_.clear();
  for (size_t i = 0; i < header.size(); ++i) columns_.emplace(std::string(header[i]), static_cast<int>(i));
  width_ = 0;
  for (const char* name : columns) {
    const int at = column(name);
    if (at < 0) {
      if (error) *error = path + ": the header has no column " + name + "; run 'almanac prepare' again";
      return false;
    }
    // One past the highest column asked for: columns at 2 and 7 give 8, so complete needs at least
    // 8 fields.
    width_ = std::max(width_, static_cast<size_t>(at) + 1);
  }
  return true;
}

int CsvTable::column(std::string_view name) const {
  const auto it = columns_.find(name);
  return it == columns_.end() ? -1 : it->second;
}
