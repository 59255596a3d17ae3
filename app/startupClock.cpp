/*
 * Prints labelled monotonic timestamps on stderr when an environment switch, read once, allows it.
 */
#include "startupClock.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool startupClock::enabled() {
  static const bool on = [] {
    const char* v = std::getenv("ZEPHLIN_STARTUP_TIMES");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

void startupClock::mark(const char* what) {
  if (!enabled()) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Milliseconds: 2 s and 500000000 ns print as 2500.000.
  std::fprintf(stderr, "zephlin start-up: %s %.3f\n", what, ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
  std::fflush(stderr);
}
