// Reads comma-separated text: quoted fields may hold commas, line breaks and doubled quotes; lines end in LF
// or CRLF. Fast enough for the 200 MB of game logs.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class CsvReader {
 public:
  explicit CsvReader(std::string_view text);

  // Fills fields with the next record; false at the end of the text. Blank lines are skipped. The views
  // point into the text (or into the reader, for fields that held doubled quotes) and stay valid until the
  // next call.
  bool next(std::vector<std::string_view>& fields);

  // 1-based line on which the record last returned begins.
  int line() const { return line_; }

  // Reads a whole file; false with a message naming the file when it cannot be read.
  static bool readFile(const std::string& path, std::string& out, std::string* error);

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 0;
  int nextLine_ = 1;
  std::deque<std::string> unescaped_;
};
