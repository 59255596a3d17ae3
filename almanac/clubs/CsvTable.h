// A CSV file read whole with its first record as the header: a loader names the columns it needs and reads
// them by position, and a missing file or column gives one message naming both.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"

class CsvTable {
 public:
  CsvTable() = default;
  CsvTable(const CsvTable&) = delete;
  CsvTable& operator=(const CsvTable&) = delete;

  // False, with the message in error, when the file cannot be read, is empty, or its header lacks one of the
  // columns.
  bool open(const std::string& path, std::initializer_list<const char*> columns, std::string* error);

  // The position of a header column; -1 when the header has none of that name.
  int column(std::string_view name) const;
  // Fills fields with the next record; false at the end. A record is complete when it reaches every column
  // asked for at open.
  bool next(std::vector<std::string_view>& fields) { return reader_->next(fields); }
  bool complete(const std::vector<std::string_view>& fields) const { return fields.size() >= width_; }
  int line() const { return reader_->line(); }
  // The file's bytes as read.
  std::string_view text() const { return text_; }

 private:
  std::string text_;
  std::unique_ptr<CsvReader> reader_;
  std::map<std::string, int, std::less<>> columns_;
  size_t width_ = 0;
};
