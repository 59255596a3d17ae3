// One team of the standings bubble chart: a circle body in the chart's world with the team's identity and
// where the chart last saw it on screen.
#pragma once
#include <string>

#include "ofxBox2dCircle.h"

class teamBubble : public ofxBox2dCircle {
 public:
  teamBubble() = default;
  // Sizes the circle (a held bubble sleeps while it is pinned, a free one is kept awake) and refreshes x, y
  // and radius from the body.
  void update(float radius);
  // The chart draws its bubbles itself.
  void draw() override {}

  // Whether a body of this pixel radius must be rebuilt for the wanted radius: the world keeps metres in single
  // precision, so the round trip may miss the pixel value by a rounding step; such a miss is no change.
  static bool radiusDiffers(float wanted, float held);
  static constexpr float kRadiusTolerance = 0.001f;
  // How many times its own density a held bubble weighs.
  static constexpr float kHeldWeight = 1000;

  float x = 0;
  float y = 0;
  int radius = 0;
  std::string teamID;
  std::string name;
  std::string initial;
  bool selected = false;
};
