/*
 * Reads the scale once, on first use, from ZEPHLIN_WAIT_SCALE in the environment, falling back to
 * the build's value; seconds and frames multiply their base by it.
 */
#include "waitLimit.h"

#include <cstdio>
#include <cstdlib>

#ifndef ZEPHLIN_WAIT_SCALE
#define ZEPHLIN_WAIT_SCALE 1
#endif

int waitLimit::scale() {
  static const int value = [] {
    if (const char* env = std::getenv("ZEPHLIN_WAIT_SCALE")) {
      char* end = nullptr;
      const long n = std::strtol(env, &end, 10);
      // Traced: "4" gives 4; "4x", "0" or "5000" print a warning and use the build's value.
      if (end != env && *end == '\0' && n >= 1 && n <= 1000) return static_cast<int>(n);
      std::fprintf(stderr, "ZEPHLIN_WAIT_SCALE=%s is not a whole number from 1 to 1000: using %d\n", env,
                   ZEPHLIN_WAIT_SCALE);
    }
    return ZEPHLIN_WAIT_SCALE;
  }();
  return value;
}

std::chrono::seconds waitLimit::seconds(int base) { return std::chrono::seconds(base * scale()); }

int waitLimit::frames(int base) { return base * scale(); }
