// A static open chain of edges through points given in pixels: a wall that bodies meet on the side to the
// right of its direction of travel (inside, for points going down, across and up on screen).
#pragma once
#include <vector>

#include "ofPoint.h"

class b2World;
class b2Body;

class ofxBox2dLine {
 public:
  void setWorld(b2World* world);
  void setPhysics(float density, float bounce, float friction);
  void addPoint(float x, float y);
  void clearPoints();
  // The chain through the points, not closed into a loop; needs at least two. The body of an earlier
  // call belongs to the world it was made in and is forgotten.
  void createShape();

  b2Body* getBody() const { return body; }

  float density = 0;
  float bounce = 0;
  float friction = 0;

 private:
  b2World* world = nullptr;
  b2Body* body = nullptr;
  std::vector<ofPoint> points;
};
