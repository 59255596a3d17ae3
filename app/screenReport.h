// The screen as drawn, one line on standard error each time it changes, only when ZEPHLIN_SCREEN_REPORT=1 asks
// for it: end-to-end tests wait on what the program says is on screen, not on a colour two screens share.
#pragma once
#include <string>

class screenReport {
 public:
  static bool enabled();
  // "zephlin screen: <name>" when the name differs from the one printed last.
  static void shown(const std::string& name);
};
