// Upper-casing of texts shown in capitals, byte by byte through the C library (only a-z change in
// the program's POSIX locale); file-local in every user.
#pragma once
#include <cctype>
#include <string>

static inline std::string ofxKolmoToUpper(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}
