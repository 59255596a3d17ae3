// Circle slices drawn into a real (headless) frame: which side of the centre each one fills, for positive and
// negative radii, and the outline that an open slice leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AppHarness.h"
#include "ofBaseApp.h"
#include "ofGraphics.h"

namespace {
// Draws whatever the test gives it over black.
struct sliceApp : ofBaseApp {
  std::function<void()> scene;
  void draw() override {
    ofBackground(0, 0, 0);
    ofSetColor(255, 255, 255);
    if (scene) scene();
  }
};

sliceApp* gApp = nullptr;
AppHarness& harness() {
  static AppHarness* h = nullptr;
  if (!h) {
    gApp = new sliceApp();
    h = &AppHarness::start(gApp);
  }
  return *h;
}

// The point d pixels from (cx, cy) along a screen angle counter-clockwise from 3 o'clock.
int px(float cx, float degrees, float d) {
  return static_cast<int>(std::lround(cx + d * std::cos(degrees * M_PI / 180)));
}
int py(float cy, float degrees, float d) {
  return static_cast<int>(std::lround(cy - d * std::sin(degrees * M_PI / 180)));
}
const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
}  // namespace

TEST(OfCircleSlice, FillsTheSectorOnTheSideItsRadiusPointsTo) {
  AppHarness& h = harness();
  struct {
    float radius, lo, hi;
    float filledRay, emptyRay;
  } cases[] = {
      {80, 0, 90, 45, 225},     // counter-clockwise from 3 o'clock: the upper right quarter
      {-80, 0, 90, 225, 45},    // a negative radius: the same sector half a turn on, lower left
      {80, 180, 240, 210, 30},  // the radar's first sector
      {-60, 60, 120, 270, 90},  // the radar's top sector drawn with -r lands at the bottom
      {80, 90, 0, 45, 225},     // angles given high first: the same quarter
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " from " << c.lo << " to " << c.hi);
    gApp->scene = [&] {
      ofFill();
      ofCircleSlice(300, 300, c.radius, c.lo, c.hi, true, false);
    };
    h.frames(5);
    const Pixels& f = h.frame();
    const float r = std::fabs(c.radius);
    EXPECT_TRUE(f.at(px(300, c.filledRay, r / 2), py(300, c.filledRay, r / 2)).near(kWhite, 10));
    EXPECT_TRUE(f.at(px(300, c.filledRay, r + 6), py(300, c.filledRay, r + 6)).near(kBlack, 10)) << "beyond the rim";
    EXPECT_TRUE(f.at(px(300, c.emptyRay, r / 2), py(300, c.emptyRay, r / 2)).near(kBlack, 10));
  }
}

TEST(OfCircleSlice, AnOpenOutlineIsTheArcAlone) {
  AppHarness& h = harness();
  gApp->scene = [] {
    ofNoFill();
    ofSetLineWidth(3);
    ofCircleSlice(300, 300, 100, 0, 180, false, false);
    ofSetLineWidth(1);
    ofFill();
  };
  h.frames(5);
  const Pixels& f = h.frame();
  EXPECT_GT(f.share(297, 197, 7, 7, kWhite, 60), 0.2) << "the top of the arc";
  EXPECT_TRUE(f.at(300, 250).near(kBlack, 10)) << "no fill";
  EXPECT_EQ(f.share(230, 298, 140, 5, kWhite, 60), 0) << "no diameter closes it";
}
