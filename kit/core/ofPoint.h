// A 3D point or vector; the kit's one geometric value type.
#pragma once
#include <cmath>

struct ofPoint {
  float x = 0, y = 0, z = 0;
  ofPoint() = default;
  // z defaults to 0, so two coordinates give a 2D point; ofVec2f is this same three-float type.
  ofPoint(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  void set(float x_, float y_, float z_ = 0) {
    x = x_;
    y = y_;
    z = z_;
  }
  // Operators return new points; the compound forms change this point in place.
  ofPoint operator+(const ofPoint& o) const { return {x + o.x, y + o.y, z + o.z}; }
  ofPoint operator-(const ofPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
  ofPoint operator*(float f) const { return {x * f, y * f, z * f}; }
  ofPoint operator/(float f) const { return {x / f, y / f, z / f}; }
  ofPoint& operator+=(const ofPoint& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  ofPoint& operator-=(const ofPoint& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  // Exact float comparison: points that differ only by rounding compare unequal.
  bool operator==(const ofPoint& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const ofPoint& o) const { return !(*this == o); }
  // Euclidean length over all three axes; for (3, 4, 0) it is 5.
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float distance(const ofPoint& o) const { return (*this - o).length(); }
};

using ofVec3f = ofPoint;
using ofVec2f = ofPoint;
