// The result classes of the play-by-play: which level a result reaches on the game circle and on the replay's
// event timeline, and the legend's label of each level.
#pragma once
#include <string>

class resultClass {
 public:
  static constexpr int levelCount = 6;

  // 0 (out) to 5 (home run); results the table does not know are drawn like an out.
  static int circleLevel(const std::string& result);
  // 1 (out) to 6 (home run); results the table does not know are drawn like an on-base event.
  static int timelineLevel(const std::string& result);
  // "O", "OB", "1B", "2B", "3B", "HR" for circle levels 0 to 5; empty outside.
  static const char* label(int circleLevel);

 private:
  // The table row of a result, or -1 when no row names it.
  static int row(const std::string& result);
};
