/*
 * Escapes byte by byte: the five XML special characters become entities, control bytes other than
 * tab, LF and CR are dropped, and ASCII passes through. A byte above 0x7F that starts a complete
 * UTF-8 sequence is copied with its sequence; otherwise it is re-encoded as two UTF-8 bytes.
 */
#include "XmlText.h"

namespace {
// Length of the UTF-8 sequence starting at s[i], 0 when it is not valid UTF-8.
size_t utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}
}  // namespace

void XmlText::append(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      default: break;
    }
    if (u < 0x20) {
      if (c == '\t' || c == '\n' || c == '\r') out += c;
      continue;
    }
    if (u < 0x80) {
      out += c;
      continue;
    }
    const size_t n = utf8Length(text, i);
    if (n) {
      out.append(text.substr(i, n));
      // Skips the continuation bytes just copied; the loop's ++i supplies the last step.
      i += n - 1;
    } else {
      // A lone byte such as 0xE9 becomes 0xC3 0xA9: its top two bits go into 0xC0, its low six
      // into 0x80.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
}

std::string XmlText::escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append(out, text);
  return out;
}
