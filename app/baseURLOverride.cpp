/*
 * Checks a ZEPHLIN_BASE_URL value and, when it passes, writes it into the fetch options that
 * documentFetch hands out; problemWith does the checking and applyEnvironment the reading and
 * storing.
 */
#include "baseURLOverride.h"

#include <cstdio>
#include <cstdlib>

#include "documentFetch.h"

std::string baseURLOverride::problemWith(const std::string& url) {
  std::string rest;
  if (url.compare(0, 7, "http://") == 0)
    rest = url.substr(7);
  else if (url.compare(0, 8, "https://") == 0)
    rest = url.substr(8);
  else
    return "it does not start with http:// or https://";
  if (rest.empty() || rest[0] == '/') return "it names no host";
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return "it holds a space or a control character";
  if (url.back() != '/') return "it does not end in '/'";
  return "";
}

std::string baseURLOverride::applyEnvironment() {
  documentFetch::options o = documentFetch::getOptions();
  const char* value = std::getenv("ZEPHLIN_BASE_URL");
  if (!value || !*value) return o.baseURL;
  const std::string problem = problemWith(value);
  if (!problem.empty()) {
    std::fprintf(stderr,
                 "ZEPHLIN_BASE_URL=%s is refused (%s): fetching from %s instead; give it as http://HOST:PORT/\n", value,
                 problem.c_str(), o.baseURL.c_str());
    return o.baseURL;
  }
  // Only a value that passed every check reaches the options; the changed copy goes back through
  // setOptions.
  o.baseURL = value;
  documentFetch::setOptions(o);
  return o.baseURL;
}
