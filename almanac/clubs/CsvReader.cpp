#include "CsvReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

CsvReader::CsvReader(std::string_view text) : text_(text) {
  // A byte-order mark is not part of the first field.
  if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
}

bool CsvReader::next(std::vector<std::string_view>& fields) {
  fields.clear();
  unescaped_.clear();
  const char* data = text_.data();
  const size_t n = text_.size();

  // Skip blank lines.
  while (pos_ < n && (data[pos_] == '\n' || data[pos_] == '\r')) {
    if (data[pos_] == '\n') ++nextLine_;
    ++pos_;
  }
  if (pos_ >= n) return false;
  line_ = nextLine_;

  while (true) {
    if (pos_ < n && data[pos_] == '"') {
      // Quoted field: runs to the quote that is not doubled.
      size_t start = ++pos_;
      bool doubled = false;
      while (pos_ < n) {
        char c = data[pos_];
        if (c == '"') {
          if (pos_ + 1 < n && data[pos_ + 1] == '"') {
            doubled = true;
            pos_ += 2;
            continue;
          }
          break;
        }
        if (c == '\n') ++nextLine_;
        ++pos_;
      }
      std::string_view raw(data + start, pos_ - start);
      if (pos_ < n) ++pos_;  // closing quote
      if (doubled) {
        std::string s;
        s.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
          s += raw[i];
          if (raw[i] == '"' && i + 1 < raw.size() && raw[i + 1] == '"') ++i;
        }
        unescaped_.push_back(std::move(s));
        fields.emplace_back(unescaped_.back());
      } else {
        fields.push_back(raw);
      }
      // Anything between the closing quote and the separator is kept out of the field.
      while (pos_ < n && data[pos_] != ',' && data[pos_] != '\n' && data[pos_] != '\r') ++pos_;
    } else {
      size_t start = pos_;
      while (pos_ < n && data[pos_] != ',' && data[pos_] != '\n' && data[pos_] != '\r') ++pos_;
      fields.emplace_back(data + start, pos_ - start);
    }
    if (pos_ >= n) return true;
    char c = data[pos_];
    if (c == ',') {
      ++pos_;
      continue;
    }
    // End of record: CRLF, LF or a lone CR.
    if (c == '\r') ++pos_;
    if (pos_ < n && data[pos_] == '\n') ++pos_;
    ++nextLine_;
    return true;
  }
}

bool CsvReader::readFile(const std::string& path, std::string& out, std::string* error) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  // One read of the whole file when its size is known; a pipe or special file is read in chunks.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    std::rewind(f);
    if (size > 0) {
      out.resize(static_cast<size_t>(size));
      out.resize(std::fread(&out[0], 1, out.size(), f));
    }
  }
  char buf[1 << 16];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
  bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return true;
}
