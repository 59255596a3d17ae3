// The game circle's geometry, the result levels and the players' label rule, as tables.
#include <gtest/gtest.h>

#include "gameCircleVis.h"
#include "playerButton.h"
#include "resultClass.h"

TEST(ResultClass, LevelsOfEveryRowAndOfUnknownResults) {
  struct {
    const char* result;
    int circle, timeline;
    const char* label;
  } rows[] = {{"Generic Out", 0, 1, "O"},   {"Strikeout", 0, 1, "O"},         {"Caught Stealing", 0, 1, "O"},
              {"Pickoff", 0, 1, "O"},       {"Intentional Walk", 1, 2, "OB"}, {"Nonintentional Walk", 1, 2, "OB"},
              {"Hit By Pitch", 1, 2, "OB"}, {"Stolen Base", 1, 2, "OB"},      {"Other Advance", 1, 2, "OB"},
              {"Single", 2, 3, "1B"},       {"Double", 3, 4, "2B"},           {"Triple", 4, 5, "3B"},
              {"Homerun", 5, 6, "HR"},      {"Result not found", 0, 2, "O"},  {"Error", 0, 2, "O"},
              {"single", 0, 2, "O"},        {"Fielder's Choice", 0, 2, "O"},  {"", 0, 2, "O"}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.result);
    EXPECT_EQ(resultClass::circleLevel(r.result), r.circle);
    EXPECT_EQ(resultClass::timelineLevel(r.result), r.timeline);
    EXPECT_STREQ(resultClass::label(resultClass::circleLevel(r.result)), r.label);
  }
  EXPECT_STREQ(resultClass::label(6), "");
  EXPECT_STREQ(resultClass::label(-1), "");
}
