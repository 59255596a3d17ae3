// The game circle's geometry, the result levels and the players' label rule, as tables.
#include <gtest/gtest.h>

#include <string>

#include "gameCircleVis.h"
#include "playerButton.h"
#include "resultClass.h"

// Each row holds the circle level, the timeline level and the label of that level. Unknown
// results, the lowercase "single" and the empty string all fall to circle 0 but timeline 2, a
// level apart from real outs at timeline 1. Matching is therefore exact and case-sensitive.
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
  // Levels outside 0 to 5 have no label.
  EXPECT_STREQ(resultClass::label(6), "");
  EXPECT_STREQ(resultClass::label(-1), "");
}

// Normal bars start at 9 degrees, 342/n apart: bar 38 of 78 is 9 + 38 * 4.385 = 175.62. Wheel bars
// start at 0, 360/n apart: 38 * 4.615 = 175.38.
TEST(GameCircleGeometry, BarAnglesInTheNormalModesAndOnTheWheel) {
  struct {
    int i, n;
    float normal, replay;
  } rows[] = {{0, 75, 9, 0}, {74, 75, 346.44f, 355.2f},  {1, 75, 13.56f, 4.8f},
              {0, 1, 9, 0},  {38, 78, 175.62f, 175.38f}, {77, 78, 346.62f, 355.38f}};
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.i << " of " << r.n);
    EXPECT_NEAR(gameCircleVis::normalBarAngle(r.i, r.n), r.normal, 0.01);
    EXPECT_NEAR(gameCircleVis::replayBarAngle(r.i, r.n), r.replay, 0.01);
  }
}

// Angles run clockwise from straight up, with screen y growing downwards, so dy = -100 is 0
// degrees and dx = 100 is 90.
TEST(GameCircleGeometry, TouchAnglesAtTheCompassPoints) {
  struct {
    float dx, dy, angle;
  } rows[] = {{0, -100, 0}, {100, 0, 90}, {0, 100, 180}, {-100, 0, 270}, {100, -100, 45}, {-100, -100, 315}};
  for (auto& r : rows) EXPECT_NEAR(gameCircleVis::touchAngle(r.dx, r.dy), r.angle, 1e-3) << r.dx << "," << r.dy;
}

// Sector i starts at 5 + i * 350/n. For n = 75 that is 4.667 degrees each, so 180 gives (180 - 5)
// / 4.667 = 37.5, event 37. Angles from 355 round to 5 hit no sector.
TEST(GameCircleGeometry, TouchSectorsFollowThreeHundredFiftyDegreesFromFive) {
  struct {
    float angle;
    int n, event;
  } rows[] = {
      {346.44f, 75, 73},  // where bar 74 is drawn, event 73 is picked: sectors, not drawn positions
      {5, 75, -1},       {355, 75, -1},     {0, 75, -1},   {2, 75, -1}, {358, 75, -1},  // the legend's gap
      {5.01f, 75, 0},    {354.99f, 75, 74}, {180, 75, 37}, {180, 1, 0}, {90, 0, -1},    // no events, no choice
  };
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.angle << " degrees, " << r.n << " events");
    EXPECT_EQ(gameCircleVis::normalSector(r.angle, r.n), r.event);
  }
}

// The distance counts back from the cursor only up to five: event 73 with cursor 0 of 78 is five
// back. Anything further is counted forwards, so event 72 is 72, not six. Heights fall from 850 at
// the cursor to 211 at one step and 182 at five, and stay at 175 from six on.
TEST(GameCircleGeometry, ReplayBarsAroundTheCursor) {
  struct {
    int i, cur, n, distance;
    float height;
  } rows[] = {
      {0, 0, 78, 0, 850},  {1, 0, 78, 1, 211},   {5, 0, 78, 5, 182},   {6, 0, 78, 6, 175},
      {7, 0, 78, 7, 175},  {73, 0, 78, 5, 182},  {72, 0, 78, 72, 175},  // five back around the circle; six back counts the long way, at the base length all the same
      {2, 77, 78, 3, 196}, {40, 0, 78, 40, 175}, {3, 3, 10, 0, 850},   {9, 0, 10, 1, 211},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "event " << r.i << ", cursor " << r.cur << " of " << r.n);
    const int d = gameCircleVis::replayDistance(r.i, r.cur, r.n);
    EXPECT_EQ(d, r.distance);
    EXPECT_FLOAT_EQ(gameCircleVis::replayTargetHeight(d), r.height);
  }
}

// The rotation is 450 - cur * 360/n. Event 39 of 78 gives 450 - 180 = 270, and event 77 gives 90 +
// 360/78.
TEST(GameCircleGeometry, TheWheelTurnsTheCursorToThreeOClock) {
  EXPECT_FLOAT_EQ(gameCircleVis::replayRotation(0, 78), 450);
  EXPECT_FLOAT_EQ(gameCircleVis::replayRotation(77, 78), 90 + 360.0f / 78);
  EXPECT_FLOAT_EQ(gameCircleVis::replayRotation(39, 78), 270);
  EXPECT_FLOAT_EQ(gameCircleVis::replayRotation(0, 0), 450) << "no events: the wheel only turns";
}

namespace {
// n innings of three events each, then extra events in the last one.
std::vector<event> innings(int n) {
  std::vector<event> events;
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k < 3; ++k) {
      // Only the inning is set, since the slices depend on nothing else.
      event e;
      e.inning = i;
      events.push_back(e);
    }
  return events;
}
}  // namespace

TEST(GameCircleGeometry, InningRingForNineTenAndNineteenInningsAndForNoEvents) {
  for (int n : {9, 10, 19}) {
    SCOPED_TRACE(testing::Message() << n << " innings");
    const std::vector<event> events = innings(n);
    const int count = static_cast<int>(events.size());
    const float step = 342.0f / count;
    const auto slices = gameCircleVis::inningSlices(events, 9, step);
    ASSERT_EQ(static_cast<int>(slices.size()), n);
    float covered = 0;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(slices[k].inning, k + 1);
      covered += slices[k].span;
    }
    EXPECT_NEAR(covered, 360, 1e-3) << "the slices go once around";
    // Each boundary stands at the first bar of the next inning; the last closes at 12 o'clock.
    for (int k = 0; k + 1 < n; ++k) EXPECT_NEAR(slices[k].angle, 9 + 3 * (k + 1) * step, 1e-3);
    EXPECT_FLOAT_EQ(slices.back().angle, 0);
    // On the wheel the first inning starts at 0 degrees.
    const auto wheel = gameCircleVis::inningSlices(events, 0, 360.0f / count);
    EXPECT_NEAR(wheel[0].span, 3 * 360.0f / count, 1e-3);
  }
  // An empty game still gets one slice, inning 1, spanning the whole circle.
  const auto none = gameCircleVis::inningSlices({}, 9, 0);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].inning, 1);
  EXPECT_FLOAT_EQ(none[0].span, 360);
}

// The initial is used when either name has more than seven letters. A missing first name leaves
// the last name alone, and a missing last name keeps the first in full however long. At width 0,
// none of these rows is shortened.
TEST(PlayerLabel, InitialForLongNamesFullFirstNameOtherwiseAndMissingParts) {
  struct {
    const char* first;
    const char* last;
    const char* label;
  } rows[] = {
      {"Alan", "Embreeee", "A. Embreeee"},        // four letters and eight
      {"Bronson", "Arroyos", "Bronson Arroyos"},  // seven and seven
      {"Derek", "Lowe", "Derek Lowe"},
      {"Mientkiewicz", "Doug", "M. Doug"},
      {"", "Mabry", "Mabry"},
      {"John", "", "John"},
      {"", "", ""},
      {"Bartholomew", "", "Bartholomew"},
  };
  for (auto& r : rows) {
    playerData p;
    p.firstname = r.first;
    p.lastname = r.last;
    EXPECT_EQ(playerButton::makeLabel(p, 0), r.label) << "'" << r.first << "' '" << r.last << "'";
  }
}

namespace {
// Advances shaped like the medium face's: capitals wide, points and blanks narrow, with fractions to truncate.
float fakeAdvance(unsigned char c) {
  // The quarter fractions make a label's truncated total differ from the sum of its letters' whole
  // pixels.
  if (c == '.' || c == ' ') return 3.25f;
  return c >= 'A' && c <= 'Z' ? 9.5f : 6.75f;
}

int fakeWidth(const std::string& s) {
  float w = 0;
  for (unsigned char c : s) w += fakeAdvance(c);
  // The float sum is truncated once, at the end.
  return static_cast<int>(w);
}

// The rule as it was first written: whole labels measured, a letter dropped at a time.
std::string labelByDropping(const std::string& first, const std::string& last, int maxWidth) {
  // This reference is tried in order: the label by the length rule, then initial and last name,
  // then the last name alone. It then drops letters until the shortened text with a trailing point
  // fits.
  if (first.empty()) return last;
  std::string label =
      last.empty() ? first : (first.size() > 7 || last.size() > 7 ? first.substr(0, 1) + "." : first) + " " + last;
  if (fakeWidth(label) <= maxWidth) return label;
  if (!last.empty()) {
    label = first.substr(0, 1) + ". " + last;
    if (fakeWidth(label) <= maxWidth) return label;
    label = last;
  }
  while (label.size() > 1 && fakeWidth(label + ".") > maxWidth) label.pop_back();
  return label + ".";
}

// Cuts the repetition to exactly length letters, e.g. ("ab", 5) gives "ababa".
std::string repeated(const std::string& part, size_t length) {
  std::string s;
  while (s.size() < length) s += part;
  return s.substr(0, length);
}
}  // namespace

TEST(PlayerLabel, ShortenedAsTheDroppingRuleDidAndMeasuredOnlyAsFarAsTheWidth) {
  struct {
    std::string first, last;
  } rows[] = {
      {"Derek", "Lowe"},
      {"Bronson", "Arroyos"},
      {"Christian", "Encarnacion-Strand"},
      {"Jarrod", "Saltalamacchia"},
      {"Mientkiewicz", "Doug"},
      {"Bartholomew", ""},
      {"Bo", "Jackson"},
      {repeated("Jarrod", 5000), repeated("Saltalamacchia", 5000)},
      {repeated("Bartholomew", 5000), ""},
      {"Bo", repeated("Encarnacion-Strand", 5000)},
  };
  // No label within 120 px can hold 60 letters, since even the narrowest advance gives 60 * 3.25 =
  // 195 px. The 60-letter prefixes therefore give the same expected label as the 5000-letter
  // names.
  const size_t visible = 60;  // far more letters than 120 pixels hold
  for (const auto& r : rows) {
    SCOPED_TRACE(r.first.substr(0, 20) + " " + r.last.substr(0, 20));
    playerData p, prefix;
    p.firstname = r.first;
    p.lastname = r.last;
    prefix.firstname = r.first.substr(0, visible);
    prefix.lastname = r.last.substr(0, visible);
    // Every width: the advances' fractions make a label's whole pixels differ from their sum at only some.
    for (int width = 1; width <= 120; ++width) {
      SCOPED_TRACE(width);
      size_t reads = 0;
      // Counts each advance makeLabel asks for, so the two calls below can be compared.
      const auto counted = [&reads](unsigned char c) {
        ++reads;
        return fakeAdvance(c);
      };
      EXPECT_EQ(playerButton::makeLabel(p, width, counted), labelByDropping(prefix.firstname, prefix.lastname, width));
      const size_t readsOfAll = reads;
      reads = 0;
      playerButton::makeLabel(prefix, width, counted);
      // Both calls read equally many advances, so the 5000-letter names cost no more than their
      // 60-letter prefixes.
      EXPECT_EQ(readsOfAll, reads) << "the letters past the width are never measured";
    }
  }
}
