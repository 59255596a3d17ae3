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

  // Whether an If-None-Match value (a list, or "*") names this validator; weak ones compare as strong.
  static bool namesValidator(std::string_view ifNoneMatch, std::string_view etag);

  // One byte range of a document of size bytes (RFC 9110), cut to the document: Part sets first and last
  // (first <= last < size). A list of ranges, or one that cannot be read, is the whole document.
  enum class Range { Whole, Part, Unsatisfiable };
  static Range byteRange(std::string_view header, size_t size, size_t& first, size_t& last);

  size_t headLength = 0;  // bytes of the head, its empty line included
  int status = 0;         // the error to answer when Invalid
  const char* reason = "";

  std::string method;
  std::string path;      // the target's path, without a query
  int minorVersion = 1;  // 0 or 1
  int hostCount = 0;
  long long contentLength = -1;  // -1: no body announced
  bool transferEncoding = false;
  bool expectContinue = false;  // Expect: 100-continue (the client waits before sending its body)
  bool keepAlive = true;        // after this request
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
