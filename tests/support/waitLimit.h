// The one scale every wait of the tests and benchmarks multiplies its limit by: 1 in a plain build, more in a
// sanitizer build (set by CMake), and ZEPHLIN_WAIT_SCALE in the environment for a machine slower still.
// Limits stay far from what a busy machine needs; a wait ends on its event, never on the limit.
#pragma once
#include <chrono>

class waitLimit {
 public:
  // The scale: ZEPHLIN_WAIT_SCALE when it holds a whole number of 1 or more, else the build's own.
  static int scale();
  // A limit of base seconds in this build, on this machine.
  static std::chrono::seconds seconds(int base);
  // A limit of base frames (a frame-counted wait), scaled alike.
  static int frames(int base);
};
