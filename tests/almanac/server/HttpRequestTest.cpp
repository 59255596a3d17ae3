// The request reader at its edges: the header-line limit, the head's end however the reads cut it, and the
// If-None-Match and Range values as a front cache sends them.
#include "HttpRequest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Builds a head of n header lines counting Host, so n=3 gives Host, X-1 and X-2 before the closing
// blank line; the tests put n at and just past kMaxHeaders.
std::string headWithHeaderLines(size_t n) {
  std::string head = "GET /NYA.xml HTTP/1.1\r\nHost: x\r\n";
  for (size_t i = 1; i < n; ++i) head += "X-" + std::to_string(i) + ": v\r\n";
  return head + "\r\n";
}

TEST(HttpRequest, HeaderLinesUpToTheLimitAreRead) {
  // Exactly kMaxHeaders lines must still parse, and one more must be refused with 431.
  struct {
    size_t lines;
    HttpRequest::Parse result;
    int status;
  } cases[] = {
      {1, HttpRequest::Parse::Complete, 0},
      {HttpRequest::kMaxHeaders, HttpRequest::Parse::Complete, 0},
      {HttpRequest::kMaxHeaders + 1, HttpRequest::Parse::Invalid, 431},
  };
  for (const auto& k : cases) {
    const std::string head = headWithHeaderLines(k.lines);
    ASSERT_LT(head.size(), HttpRequest::kMaxHeadBytes) << "the limit on lines, not on bytes, is under test";
    HttpRequest r;
    // scan is the offset parse keeps between calls on one head; a fresh head starts it at 0.
    size_t scan = 0;
    EXPECT_EQ(r.parse(head, scan), k.result) << k.lines << " header lines";
    EXPECT_EQ(r.status, k.status) << k.lines << " header lines";
    if (k.result == HttpRequest::Parse::Complete) {
      // headLength covers the blank line, so it ends exactly where a pipelined request would
      // begin.
      EXPECT_EQ(r.headLength, head.size()) << k.lines << " header lines";
      EXPECT_EQ(r.path, "/NYA.xml") << k.lines << " header lines";
    }
  }
}

TEST(HttpRequest, VersionsAreReadAsOneZeroOrOneOne) {
  // The version must read as 1.x with a digit minor: 1.7 is taken as minor 1, other majors give
  // 505 and a non-digit minor 400. Every rejected case expects minorVersion 1, so a refused
  // version leaves it at 1.
  struct {
    const char* version;
    HttpRequest::Parse result;
    int status, minor;
  } cases[] = {
      {"HTTP/1.0", HttpRequest::Parse::Complete, 0, 0},  {"HTTP/1.1", HttpRequest::Parse::Complete, 0, 1},
      {"HTTP/1.7", HttpRequest::Parse::Complete, 0, 1},  {"HTTP/2.0", HttpRequest::Parse::Invalid, 505, 1},
      {"HTTP/0.9", HttpRequest::Parse::Invalid, 505, 1}, {"HTTP/1.x", HttpRequest::Parse::Invalid, 400, 1},
  };
  for (const auto& k : cases) {
    HttpRequest r;
    size_t scan = 0;
    EXPECT_EQ(r.parse(std::string("GET / ") + k.version + "\r\nHost: x\r\n\r\n", scan), k.result) << k.version;
    EXPECT_EQ(r.status, k.status) << k.version;
    EXPECT_EQ(r.minorVersion, k.minor) << k.version;
  }
}

TEST(HttpRequest, IfNoneMatchNamesTheValidatorOrAnything) {
  const std::string etag = "\"0123456789abcdef\"";
  // A lone * matches whatever the surrounding whitespace; otherwise one entry of a comma list must
  // equal the quoted tag, with a W/ prefix still matching. Bare or unclosed tags, "**", ",," and
  // the empty value match nothing.
  struct {
    const char* header;
    bool matches;
  } cases[] = {
      {"*", true},
      {" * ", true},
      {"\"0123456789abcdef\"", true},
      {"W/\"0123456789abcdef\"", true},
      {"\"aaaa\", \"0123456789abcdef\"", true},
      {"\"aaaa\",\t*", true},
      {"", false},
      {"\"aaaa\"", false},
      {"0123456789abcdef", false},
      {"\"0123456789abcdef", false},
      {"**", false},
      {",,", false},
  };
  for (const auto& k : cases) EXPECT_EQ(HttpRequest::namesValidator(k.header, etag), k.matches) << k.header;
}

TEST(HttpRequest, IfNoneMatchHeadersAreJoined) {
  // The second line has a lowercase name and holds only *, so the etag matches only if both lines
  // reach ifNoneMatch.
  const std::string head = "GET /NYA.xml HTTP/1.1\r\nHost: x\r\nIf-None-Match: \"a\"\r\nif-none-match: *\r\n\r\n";
  HttpRequest r;
  size_t scan = 0;
  ASSERT_EQ(r.parse(head, scan), HttpRequest::Parse::Complete);
  EXPECT_TRUE(HttpRequest::namesValidator(r.ifNoneMatch, "\"0123456789abcdef\"")) << r.ifNoneMatch;
}

TEST(HttpRequest, ARangeIsCutToTheDocument) {
  using R = HttpRequest::Range;
  // A range is clamped to the document: last past the end becomes size-1, a suffix -10 of 1000
  // gives 990 to 999, and -5000 covers all of it. A start at or past the end, a zero suffix, or
  // any range of an empty document is Unsatisfiable. Lists, reversed or malformed ranges and other
  // units give Whole, and an overflowing start gives Unsatisfiable.
  struct {
    const char* header;
    size_t size;
    R answer;
    size_t first, last;
  } cases[] = {
      {"bytes=0-99", 1000, R::Part, 0, 99},
      {"bytes=990-", 1000, R::Part, 990, 999},
      {"bytes=0-4000000", 1000, R::Part, 0, 999},
      {"bytes=-10", 1000, R::Part, 990, 999},
      {"bytes=-5000", 1000, R::Part, 0, 999},
      {"bytes=999-999", 1000, R::Part, 999, 999},
      {"BYTES= 5-6 ", 1000, R::Part, 5, 6},
      {"bytes=1000-", 1000, R::Unsatisfiable, 0, 0},
      {"bytes=-0", 1000, R::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, R::Unsatisfiable, 0, 0},
      {"bytes=-1", 0, R::Unsatisfiable, 0, 0},
      {"bytes=0-1,5-6", 1000, R::Whole, 0, 0},
      {"bytes=9-3", 1000, R::Whole, 0, 0},
      {"bytes=a-3", 1000, R::Whole, 0, 0},
      {"bytes=3", 1000, R::Whole, 0, 0},
      {"items=0-3", 1000, R::Whole, 0, 0},
      {"bytes=99999999999999999999-", 1000, R::Unsatisfiable, 0, 0},
  };
  for (const auto& k : cases) {
    // first and last are compared only for Part answers.
    size_t first = 0, last = 0;
    EXPECT_EQ(HttpRequest::byteRange(k.header, k.size, first, last), k.answer) << k.header << " of " << k.size;
    if (k.answer == R::Part) {
      EXPECT_EQ(first, k.first) << k.header << " of " << k.size;
      EXPECT_EQ(last, k.last) << k.header << " of " << k.size;
    }
  }
}

// Heads as clients end them: CRLF, bare LF, and the two mixed. A request pipelined behind each shows where the
// head was found to end.
const char* const kHeadEndings[][2] = {
    {"CRLF", "GET /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n"},
    {"bare LF", "GET /NYA.xml HTTP/1.1\nHost: x\n\n"},
    {"CRLF then LF", "GET /NYA.xml HTTP/1.1\r\nHost: x\r\n\n"},
    {"LF then CRLF", "GET /NYA.xml HTTP/1.1\nHost: x\n\r\n"},
};

// A head arriving in two reads, split at any byte, ends where it ends: the scan resumed from where the previous
// call stopped still sees a blank line whose bytes came in both.
TEST(HttpRequest, AHeadSplitAnywhereIsSeenToEnd) {
  // A second request follows each head, so reading past the blank line would show as a longer
  // headLength.
  const std::string next = "GET /ARI.xml HTTP/1.1\r\nHost: x\r\n\r\n";
  for (const auto& k : kHeadEndings) {
    const std::string head = k[1], stream = head + next;
    // Each split leaves at least the final byte for the second read, so the first call must report
    // Incomplete.
    for (size_t split = 1; split < head.size(); ++split) {
      HttpRequest r;
      size_t scan = 0;
      ASSERT_EQ(r.parse(std::string_view(stream).substr(0, split), scan), HttpRequest::Parse::Incomplete)
          << k[0] << ", first read of " << split << " bytes";
      // The second call gets the whole stream with the scan offset the first call left, as a
      // resumed read would.
      EXPECT_EQ(r.parse(stream, scan), HttpRequest::Parse::Complete) << k[0] << ", split after " << split << " bytes";
      EXPECT_EQ(r.headLength, head.size()) << k[0] << ", split after " << split << " bytes";
      EXPECT_EQ(r.path, "/NYA.xml") << k[0] << ", split after " << split << " bytes";
    }
  }
}

// The same head a byte at a time, as a slow client sends it: complete at its last byte and not before.
TEST(HttpRequest, AHeadSentAByteAtATimeEndsAtItsLastByte) {
  for (const auto& k : kHeadEndings) {
    const std::string head = k[1];
    HttpRequest r;
    size_t scan = 0;
    // One request and one scan offset are reused across all prefixes, so every call resumes from
    // the previous stop.
    for (size_t n = 1; n < head.size(); ++n)
      ASSERT_EQ(r.parse(std::string_view(head).substr(0, n), scan), HttpRequest::Parse::Incomplete)
          << k[0] << ", " << n << " bytes";
    EXPECT_EQ(r.parse(head, scan), HttpRequest::Parse::Complete) << k[0];
    EXPECT_EQ(r.headLength, head.size()) << k[0];
  }
}

}  // namespace
