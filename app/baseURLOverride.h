// The data API's address for one run: ZEPHLIN_BASE_URL, read once at start, replaces the compiled-in BASE_URL
// when it is an http:// or https:// URL ending in '/'; anything else is refused and the compiled-in one kept.
#pragma once
#include <string>

class baseURLOverride {
 public:
  // "" when url can serve as the base URL, else what is wrong with it.
  static std::string problemWith(const std::string& url);
  // Hands a sound ZEPHLIN_BASE_URL to the loaders; a refused one is reported on stderr. Returns the base URL the
  // loaders use afterwards.
  static std::string applyEnvironment();
};
