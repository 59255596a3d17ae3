/*
 * Maps a play-by-play result text to a level by finding the table row that names it. The circle
 * level is that row and the timeline level is one more; unknown texts fall back to 0 and 2.
 */
#include "resultClass.h"

namespace {
struct rowTexts {
  const char* texts[5];
};
// Exact, case-sensitive texts of each row, in level order.
const rowTexts kRows[resultClass::levelCount] = {
    {{"Generic Out", "Strikeout", "Caught Stealing", "Pickoff", nullptr}},
    {{"Intentional Walk", "Nonintentional Walk", "Hit By Pitch", "Stolen Base", "Other Advance"}},
    {{"Single", nullptr, nullptr, nullptr, nullptr}},
    {{"Double", nullptr, nullptr, nullptr, nullptr}},
    {{"Triple", nullptr, nullptr, nullptr, nullptr}},
    {{"Homerun", nullptr, nullptr, nullptr, nullptr}},
};
const char* const kLabels[resultClass::levelCount] = {"O", "OB", "1B", "2B", "3B", "HR"};
}  // namespace

int resultClass::row(const std::string& result) {
  for (int r = 0; r < levelCount; ++r)
    for (const char* t : kRows[r].texts)
      if (t && result == t) return r;
  return -1;
}

int resultClass::circleLevel(const std::string& result) {
  const int r = row(result);
  return r < 0 ? 0 : r;
}

int resultClass::timelineLevel(const std::string& result) {
  const int r = row(result);
  // Example: "Double" is row 3, so timeline level 4; an unknown text gets 2, the level of the
  // on-base row.
  return r < 0 ? 2 : r + 1;
}

const char* resultClass::label(int level) { return level >= 0 && level < levelCount ? kLabels[level] : ""; }
