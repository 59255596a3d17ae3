/*
 * Prints the name of the screen on stderr whenever it changes, gated by an environment switch that
 * is read once.
 */
#include "screenReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool screenReport::enabled() {
  // Only the exact value "1" turns the report on.
  static const bool on = [] {
    const char* v = std::getenv("ZEPHLIN_SCREEN_REPORT");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

void screenReport::shown(const std::string& name) {
  static std::string last;
  if (name == last) return;
  last = name;
  std::fprintf(stderr, "zephlin screen: %s\n", name.c_str());
  std::fflush(stderr);
}
