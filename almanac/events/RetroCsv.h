// Splits one line of the event, roster and game-log files into its comma-separated fields.
#pragma once

#include <string_view>
#include <vector>

class RetroCsv {
 public:
  // Fields of line (without its line end) into fields; commas inside double quotes do not split, and the
  // quotes are dropped. The views point into line.
  static void split(std::string_view line, std::vector<std::string_view>& fields);

  // Calls visit(fields, lineNumber) for every non-empty line of text; CRLF and LF ends both work.
  template <class Visit>
  static void forEachLine(std::string_view text, Visit visit) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty()) continue;
      split(line, fields);
      visit(fields, lineNo);
    }
  }
};
