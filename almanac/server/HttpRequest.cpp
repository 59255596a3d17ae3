/*
 * Reads one HTTP/1.x request head out of a receive buffer that may still be growing, and fills the
 * request's fields. It also offers static helpers for If-None-Match and Range values. parse skips
 * leading empty lines and finds the first empty line, scanning only past scanFrom. It then
 * enforces kMaxHeadBytes and hands the first line to parseRequestLine and each later line to
 * parseHeader. parseHeader gathers the Connection tokens that parse turns into keepAlive at the
 * end. Every refusal goes through fail, which leaves status and reason for the caller to answer.
 */
#include "HttpRequest.h"

#include <algorithm>
#include <cstring>

namespace {

bool isTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 maps 'A'..'Z' onto 'a'..'z' and leaves lower case unchanged, so one range
  // test covers both: 'Q' (0x51) becomes 'q' (0x71).
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  // strchr also matches the string's terminating NUL, so a zero byte would count as a token
  // character without the c != 0 test.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != 0;
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (!isTokenChar(c)) return false;
  return true;
}

// Both sides are folded with 0x20 and the lengths must agree first, so "Host" matches "host" but
// "hosts" does not.
bool equalsNoCase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A decimal number; past 15 digits it saturates, which no document reaches.
bool parseNumber(std::string_view s, unsigned long long& out) {
  if (s.empty()) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    // Once out reaches 10^15, later digits are still checked but no longer added, so out stays
    // below 10^16 and cannot overflow; "0012" reads as 12.
    if (out < 1000000000000000ull) out = out * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

}  // namespace

// Splits the list on commas, trims each item and drops a W/ prefix, then compares the text, quotes
// included. With If-None-Match `W/"abc", "x"` and etag `"abc"`, the first item matches. Empty
// items, as in ",,", are skipped.
bool HttpRequest::namesValidator(std::string_view ifNoneMatch, std::string_view etag) {
  size_t pos = 0;
  while (pos < ifNoneMatch.size()) {
    // find gives npos when no comma is left; the min turns that into the end of the value, so the
    // last item runs to the end.
    size_t end = std::min(ifNoneMatch.find(',', pos), ifNoneMatch.size());
    std::string_view item = trim(ifNoneMatch.substr(pos, end - pos));
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);
    if (item == "*" || (!item.empty() && item == etag)) return true;
    pos = end + 1;
  }
  return false;
}

HttpRequest::Range HttpRequest::byteRange(std::string_view h, size_t size, size_t& first, size_t& last) {
  // Only "bytes=" in all lower or all upper case is read; any other unit is served whole.
  if (h.size() < 6 || (h.substr(0, 6) != "bytes=" && h.substr(0, 6) != "BYTES=")) return Range::Whole;
  h = trim(h.substr(6));
  if (h.find(',') != std::string_view::npos) return Range::Whole;
  size_t dash = h.find('-');
  if (dash == std::string_view::npos) return Range::Whole;
  unsigned long long a = 0, b = 0;
  // Once a dash is found, an empty document gets Unsatisfiable for any range, even before its
  // numbers are read.
  if (size == 0) return Range::Unsatisfiable;
  // Suffix form "-N" asks for the last N bytes. For size 100, "-30" gives 70..99, "-500" gives
  // 0..99, and "-0" gives nothing.
  if (dash == 0) {
    if (!parseNumber(h.substr(1), b)) return Range::Whole;
    if (b == 0) return Range::Unsatisfiable;
    first = size - static_cast<size_t>(std::min<unsigned long long>(b, size));
    last = size - 1;
    return Range::Part;
  }
  if (!parseNumber(h.substr(0, dash), a)) return Range::Whole;
  if (dash + 1 == h.size()) {
    // An open end ("10-") takes everything to the end; the min below cuts it to size - 1.
    b = ~0ull;
  } else if (!parseNumber(h.substr(dash + 1), b) || b < a) {
    return Range::Whole;
  }
  // For size 100, "bytes=10-200" gives 10..99, while "bytes=100-" starts past the last byte and is
  // Unsatisfiable.
  if (a >= size) return Range::Unsatisfiable;
  first = static_cast<size_t>(a);
  last = static_cast<size_t>(std::min<unsigned long long>(b, size - 1));
  return Range::Part;
}

// Returns Invalid so parse can return it directly; the line parsers call it and return false
// instead.
HttpRequest::Parse HttpRequest::fail(int code, const char* why) {
  status = code;
  reason = why;
  return Parse::Invalid;
}

HttpRequest::Parse HttpRequest::parse(std::string_view buffer, size_t& scanFrom) {
  // Empty lines before a request are allowed (a client's stray CRLF after a body).
  size_t start = 0;
  while (start < buffer.size() && (buffer[start] == '\r' || buffer[start] == '\n')) ++start;
  if (start > kMaxHeadBytes) return fail(400, "too many empty lines before the request");
  // The end of the head is the first empty line; look only at what is new since the last call.
  size_t end = std::string::npos;
  // A head ending in "\r\n\r\n" is caught at its first '\n', which is followed by "\r\n".
  for (size_t i = std::max(scanFrom, start); i < buffer.size(); ++i) {
    if (buffer[i] != '\n') continue;
    if (i + 1 < buffer.size() && buffer[i + 1] == '\n') {
      end = i + 2;
      break;
    }
    if (i + 2 < buffer.size() && buffer[i + 1] == '\r' && buffer[i + 2] == '\n') {
      end = i + 3;
      break;
    }
  }
  if (end == std::string::npos) {
    // Resumes two bytes back, because a terminator may be split across reads. For example, a
    // buffer ending in "\n\r" must have that '\n' looked at again once more bytes arrive.
    scanFrom = buffer.size() > 2 ? buffer.size() - 2 : 0;
    // No end yet but already at the limit: 414 when not even the request line has ended, 431
    // otherwise.
    if (buffer.size() - start >= kMaxHeadBytes) {
      bool lineEnded = buffer.find('\n', start) != std::string::npos;
      return lineEnded ? fail(431, "the request's header lines are too long")
                       : fail(414, "the request line is too long");
    }
    return Parse::Incomplete;
  }
  // Reset so the next request on the same connection scans from the start.
  scanFrom = 0;
  if (end - start > kMaxHeadBytes) {
    bool lineEnded = buffer.find('\n', start) < start + kMaxHeadBytes;
    return lineEnded ? fail(431, "the request's header lines are too long") : fail(414, "the request line is too long");
  }
  // Counted from the buffer's start, skipped empty lines included, so the caller can drop exactly
  // this many bytes.
  headLength = end;

  std::string_view head = buffer.substr(start, end - start);
  size_t pos = 0;
  size_t headers = 0;
  bool first = true, closeToken = false, keepAliveToken = false;
  while (pos < head.size()) {
    // The head always ends in '\n', so nl is never npos here.
    size_t nl = head.find('\n', pos);
    std::string_view line = head.substr(pos, nl - pos);
    pos = nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) return fail(400, "a bare CR in the request head");
    if (line.empty()) break;  // the end of the head
    if (first) {
      first = false;
      if (!parseRequestLine(line)) return Parse::Invalid;
      continue;
    }
    if (++headers > kMaxHeaders) return fail(431, "too many header lines");
    if (!parseHeader(line, closeToken, keepAliveToken)) return Parse::Invalid;
  }
  // HTTP/1.1 stays open unless "close" was sent. HTTP/1.0 stays open only when it asks for
  // keep-alive without close, so "keep-alive, close" gives false.
  keepAlive = minorVersion >= 1 ? !closeToken : (keepAliveToken && !closeToken);
  return Parse::Complete;
}

bool HttpRequest::parseRequestLine(std::string_view line) {
  size_t sp1 = line.find(' ');
  size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
  // Exactly two spaces: "GET /a b HTTP/1.1" has three and is refused.
  if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
    fail(400, "the request line is not METHOD TARGET HTTP/1.x");
    return false;
  }
  std::string_view m = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                   version = line.substr(sp2 + 1);
  if (!isToken(m)) {
    fail(400, "the method is not a token");
    return false;
  }
  if (version.size() != 8 || version.compare(0, 5, "HTTP/") != 0 || version[6] != '.' || version[5] < '0' ||
      version[5] > '9' || version[7] < '0' || version[7] > '9') {
    fail(400, "the request line does not end in HTTP/1.x");
    return false;
  }
  // A well-formed version with a major other than 1, such as HTTP/2.0 or HTTP/0.9, gets 505 rather
  // than 400.
  if (version[5] != '1') {
    fail(505, "only HTTP/1.0 and HTTP/1.1 are served");
    return false;
  }
  // A later 1.x is read as 1.1, the highest this server speaks (RFC 9112); the rest sees only 0 or 1.
  minorVersion = version[7] == '0' ? 0 : 1;
  for (unsigned char c : target)
    if (c <= 0x20 || c >= 0x7f || c == '#') {
      fail(400, "the request target holds a character it may not");
      return false;
    }
  // The absolute form a proxy sends names the same path.
  if (target.size() > 7 && (equalsNoCase(target.substr(0, 7), "http://") ||
                            (target.size() > 8 && equalsNoCase(target.substr(0, 8), "https://")))) {
    size_t slash = target.find('/', target.find("//") + 2);
    target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
  }
  // Method names are compared case-sensitively, so "get" falls into the refused branch below.
  method.assign(m);
  // Other methods are refused whatever their target (CONNECT names a host, OPTIONS may name "*").
  if (method != "GET" && method != "HEAD") {
    path.assign(target);
    return true;
  }
  if (target.empty() || target[0] != '/') {
    fail(400, "the request target is not a path");
    return false;
  }
  // The query is dropped: "/NYA.xml?x=1" gives "/NYA.xml".
  size_t q = target.find('?');
  path.assign(target.substr(0, q));
  return true;
}

bool HttpRequest::parseHeader(std::string_view line, bool& closeToken, bool& keepAliveToken) {
  if (line[0] == ' ' || line[0] == '\t') {
    fail(400, "folded header lines are not accepted");
    return false;
  }
  size_t colon = line.find(':');
  // Space is not a token character, so "Host : x" is refused.
  if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
    fail(400, "a header line is not NAME: VALUE");
    return false;
  }
  std::string_view name = line.substr(0, colon), value = trim(line.substr(colon + 1));
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      fail(400, "a header value holds a control character");
      return false;
    }
  if (equalsNoCase(name, "host")) {
    ++hostCount;
  } else if (equalsNoCase(name, "content-length")) {
    // At most 15 digits, so stoll below can neither overflow nor throw.
    if (value.empty() || value.size() > 15 || value.find_first_not_of("0123456789") != std::string_view::npos) {
      fail(400, "Content-Length is not a number");
      return false;
    }
    long long n = std::stoll(std::string(value));
    if (contentLength >= 0 && contentLength != n) {
      fail(400, "two different Content-Length headers");
      return false;
    }
    contentLength = n;
  } else if (equalsNoCase(name, "transfer-encoding")) {
    transferEncoding = true;
  } else if (equalsNoCase(name, "expect")) {
    if (equalsNoCase(value, "100-continue")) expectContinue = true;
  } else if (equalsNoCase(name, "connection")) {
    size_t p = 0;
    // Using <= lets a trailing empty item be looked at; p then passes the end and the loop stops.
    while (p <= value.size()) {
      size_t comma = value.find(',', p);
      if (comma == std::string_view::npos) comma = value.size();
      std::string_view token = trim(value.substr(p, comma - p));
      if (equalsNoCase(token, "close")) closeToken = true;
      if (equalsNoCase(token, "keep-alive")) keepAliveToken = true;
      p = comma + 1;
    }
  } else if (equalsNoCase(name, "if-none-match")) {
    // Several If-None-Match lines are joined into one comma list, the form namesValidator reads.
    if (!ifNoneMatch.empty()) ifNoneMatch += ", ";
    ifNoneMatch.append(value);
  } else if (equalsNoCase(name, "range")) {
    if (hasRange) {
      fail(400, "two Range headers");
      return false;
    }
    hasRange = true;
    range.assign(value);
  } else if (equalsNoCase(name, "if-range")) {
    // A repeated If-Range is not refused; the last value wins.
    hasIfRange = true;
    ifRange.assign(value);
  }
  return true;
}
