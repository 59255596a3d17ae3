/*
 * Cuts one line into views of its comma-separated fields, and takes a double-quoted field's inner
 * text whole so that commas inside it do not split it.
 */
#include "RetroCsv.h"

void RetroCsv::split(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    if (i < n && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) close = n;
      fields.push_back(line.substr(i + 1, close - i - 1));
      // Text between the closing quote and the next comma is skipped; with no comma after it, the
      // quoted field is the last one.
      size_t comma = line.find(',', close);
      if (comma == std::string_view::npos) return;
      i = comma + 1;
    } else {
      size_t comma = line.find(',', i);
      if (comma == std::string_view::npos) {
        fields.push_back(line.substr(i));
        return;
      }
      fields.push_back(line.substr(i, comma - i));
      i = comma + 1;
    }
  }
}
