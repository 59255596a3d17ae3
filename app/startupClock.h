// Start-up timestamps for measuring where the first seconds go: one line on standard error per mark, only when
// ZEPHLIN_STARTUP_TIMES=1 asks for them, so that a normal run prints nothing.
#pragma once

class startupClock {
 public:
  // "zephlin start-up: <what> <ms>", ms on the system's monotonic clock (comparable across processes).
  static void mark(const char* what);
  static bool enabled();
};
