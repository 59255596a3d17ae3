// A glyph's outline as polylines: one contour per closed path, points in pixels (z is always 0).
#pragma once
#include <vector>

#include "ofPoint.h"

struct ofTTContour {
  std::vector<ofVec3f> pts;
};

struct ofTTCharacter {
  std::vector<ofTTContour> contours;
};
