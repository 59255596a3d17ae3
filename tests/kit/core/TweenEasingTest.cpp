// The easing table: the numbers the callers rely on, and the ends every curve must meet.
#include <gtest/gtest.h>

#include <cmath>

#include "TweenEasing.h"

namespace {

struct Point {
  int type;
  float t;
  float expected;
};

// Start, middle and end of the curves the screens use, plus one mid value per family that pins the
// order of the table.
const Point kPoints[] = {
    {EASE_LINEAR, 0.5f, 0.5f}, {2, 0.0f, 0.0f},        {2, 0.5f, 0.75f},        {2, 0.25f, 0.4375f},
    {2, 1.0f, 1.0f},           {11, 0.0f, 0.0f},       {11, 0.5f, 0.96875f},    {11, 0.25f, 0.7626953f},
    {11, 1.0f, 1.0f},          {17, 0.0f, 0.0f},       {17, 0.1f, 0.5f},        {17, 0.5f, 0.96875f},
    {17, 1.0f, 1.0f},          {1, 0.5f, 0.25f},       {3, 0.25f, 0.125f},      {3, 0.75f, 0.875f},
    {4, 0.5f, 0.125f},         {7, 0.5f, 0.0625f},     {10, 0.5f, 0.03125f},    {13, 0.5f, 0.2928932f},
    {16, 0.5f, 0.03125f},      {19, 0.5f, 0.1339746f}, {25, 0.5f, -0.0876975f}, {29, 0.5f, 0.765625f},
};

TEST(TweenEasing, TableValues) {
  for (const Point& p : kPoints) {
    EXPECT_NEAR(TweenEasing::ease(p.type, p.t), p.expected, 1e-5f)
        << TweenEasing::name(p.type) << " (" << p.type << ") at " << p.t;
  }
}

TEST(TweenEasing, NamesOfTheNumbersTheScreensUse) {
  EXPECT_STREQ(TweenEasing::name(2), "quad out");
  EXPECT_STREQ(TweenEasing::name(11), "quint out");
  EXPECT_STREQ(TweenEasing::name(17), "expo out");
  EXPECT_STREQ(TweenEasing::name(EASE_TYPE_COUNT), "unknown");
}

TEST(TweenEasing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int type = 0; type < EASE_TYPE_COUNT; type++) {
    EXPECT_EQ(TweenEasing::ease(type, 0.0f), 0.0f) << TweenEasing::name(type);
    EXPECT_EQ(TweenEasing::ease(type, 1.0f), 1.0f) << TweenEasing::name(type);
    // Outside 0..1 the ends hold rather than extrapolate.
    EXPECT_EQ(TweenEasing::ease(type, -0.5f), 0.0f) << TweenEasing::name(type);
    EXPECT_EQ(TweenEasing::ease(type, 1.5f), 1.0f) << TweenEasing::name(type);
  }
}

TEST(TweenEasing, OutIsInMirroredAndInOutJoinsThemAtTheMiddle) {
  for (int in = 1; in < EASE_TYPE_COUNT; in += 3) {
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      float mirrored = 1 - TweenEasing::ease(in, 1 - t);
      EXPECT_NEAR(TweenEasing::ease(in + 1, t), mirrored, 1e-4f) << TweenEasing::name(in + 1) << " at " << t;
    }
    // Elastic in-out uses its own longer period, so only the point symmetry holds there.
    EXPECT_NEAR(TweenEasing::ease(in + 2, 0.5f), 0.5f, 1e-4f) << TweenEasing::name(in + 2);
    EXPECT_NEAR(TweenEasing::ease(in + 2, 0.3f) + TweenEasing::ease(in + 2, 0.7f), 1.0f, 1e-4f)
        << TweenEasing::name(in + 2);
  }
}

TEST(TweenEasing, ElasticAndBackParameters) {
  // A wider overshoot pulls back further.
  EXPECT_LT(TweenEasing::ease(EASE_IN_BACK, 0.3f, 0, 3.0f), TweenEasing::ease(EASE_IN_BACK, 0.3f));
  // The default period is 0.3 of the duration: elastic out first reaches 1 after a quarter period.
  EXPECT_NEAR(TweenEasing::ease(EASE_OUT_ELASTIC, 0.075f), 1.0f, 1e-5f);
  EXPECT_GT(TweenEasing::ease(EASE_OUT_ELASTIC, 0.15f), 1.0f);
  EXPECT_NEAR(TweenEasing::ease(EASE_OUT_ELASTIC, 0.15f, 0.6f), 1.0f, 1e-5f);
  // An amplitude below the change is raised to it, so 0.5 and 0 behave alike.
  EXPECT_FLOAT_EQ(TweenEasing::ease(EASE_OUT_ELASTIC, 0.4f, 0, 0.5f), TweenEasing::ease(EASE_OUT_ELASTIC, 0.4f));
}

TEST(TweenEasing, UnknownTypesEaseLinearly) {
  EXPECT_FALSE(TweenEasing::isKnown(-1));
  EXPECT_FALSE(TweenEasing::isKnown(EASE_TYPE_COUNT));
  EXPECT_FLOAT_EQ(TweenEasing::ease(99, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(TweenEasing::ease(-4, 0.3f), 0.3f);
}

}  // namespace
