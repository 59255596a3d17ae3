// Arbitrary bytes as what a client sends the data API: the request head, read at once and in two reads, and
// the If-None-Match and Range readers over what it holds and over the raw bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "HttpRequest.h"

namespace {

const std::string_view kEtag = "\"0123456789abcdef\"";

bool sameRequest(const HttpRequest& a, const HttpRequest& b) {
  return a.headLength == b.headLength && a.status == b.status && a.method == b.method && a.path == b.path &&
         a.minorVersion == b.minorVersion && a.hostCount == b.hostCount && a.contentLength == b.contentLength &&
         a.transferEncoding == b.transferEncoding && a.keepAlive == b.keepAlive && a.ifNoneMatch == b.ifNoneMatch &&
         a.hasRange == b.hasRange && a.range == b.range && a.hasIfRange == b.hasIfRange && a.ifRange == b.ifRange;
}

void checkReaders(std::string_view ifNoneMatch, std::string_view range, size_t size) {
  if (HttpRequest::namesValidator(ifNoneMatch, kEtag) && ifNoneMatch.find('*') == std::string_view::npos &&
      ifNoneMatch.find(kEtag) == std::string_view::npos)
    __builtin_trap();
  size_t first = 0, last = 0;
  if (HttpRequest::byteRange(range, size, first, last) == HttpRequest::Range::Part && !(first <= last && last < size))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  HttpRequest whole;
  size_t scan = 0;
  const HttpRequest::Parse once = whole.parse(in, scan);

  // The server parses again as more bytes arrive, resuming its scan: two reads must read as one.
  const size_t cut = size ? data[size - 1] * size / 256 : 0;
  HttpRequest parts;
  size_t partScan = 0;
  HttpRequest::Parse twice = parts.parse(in.substr(0, cut), partScan);
  if (twice == HttpRequest::Parse::Incomplete) twice = parts.parse(in, partScan);
  if (twice != once || !sameRequest(whole, parts)) __builtin_trap();

  if (once == HttpRequest::Parse::Complete) {
    if (whole.headLength > size) __builtin_trap();
    if ((whole.method == "GET" || whole.method == "HEAD") && (whole.path.empty() || whole.path[0] != '/'))
      __builtin_trap();
    for (unsigned char c : whole.path)
      if (c <= 0x20 || c >= 0x7f) __builtin_trap();
    if (whole.minorVersion != 0 && whole.minorVersion != 1) __builtin_trap();
  } else if (once == HttpRequest::Parse::Invalid) {
    if (whole.status != 400 && whole.status != 414 && whole.status != 431 && whole.status != 505) __builtin_trap();
  }
  const size_t documentSize = size ? 1 + data[0] * 400 : 0;
  checkReaders(whole.ifNoneMatch, whole.range, documentSize);
  checkReaders(in, in, documentSize);
  return 0;
}
