// One HTTP/1.x request head read strictly from the bytes a client sent: anything a front cache could read
// differently (folded lines, a length and a chunked coding, two lengths, stray CRs) is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class HttpRequest {
 public:
  // The whole head (request line and header lines) must fit in this; longer gets 414 or 431.
  static constexpr size_t kMaxHeadBytes = 8192;
  static constexpr size_t kMaxHeaders = 100;

  enum class Parse { Incomplete, Complete, Invalid };

  // Parses the head at the start of buffer. Complete sets headLength; Invalid sets status and reason.
  // scanFrom is where the previous call stopped looking for the end of the head (kept between calls).
  Parse parse(std::string_view buffer, size_t& scanFrom);

  size_t headLength = 0;  // bytes of the head, its empty line included
  int status = 0;         // the error to answer when Invalid
  const char* reason = "";

  std::string method;
  std::string path;  // the target's path, without a query
  int minorVersion = 1;
  int hostCount = 0;
  long long contentLength = -1;  // -1: no body announced
  bool transferEncoding = false;
  bool keepAlive = true;  // after this request
  std::string ifNoneMatch;
  bool hasRange = false;
  std::string range;
  bool hasIfRange = false;
  std::string ifRange;

 private:
  Parse fail(int code, const char* why);
  bool parseRequestLine(std::string_view line);
  bool parseHeader(std::string_view line, bool& closeToken, bool& keepAliveToken);
};
