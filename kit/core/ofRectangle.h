// An axis-aligned rectangle: top-left corner and size.
#pragma once
#include "ofPoint.h"

struct ofRectangle {
  float x = 0, y = 0, width = 0, height = 0;
  ofRectangle() = default;
  ofRectangle(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  void set(float x_, float y_, float w_, float h_) {
    x = x_;
    y = y_;
    width = w_;
    height = h_;
  }
  // Strict on every edge: a point on the border is outside.
  bool inside(float px, float py) const { return px > x && py > y && px < x + width && py < y + height; }
  bool inside(const ofPoint& p) const { return inside(p.x, p.y); }
};
