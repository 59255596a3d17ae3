// The kit's physics world over Box2D: gravity, sleeping, a floor and one fixed step per frame, in screen
// pixels (30 to the metre, y downwards as on screen).
#pragma once
#include <memory>

class b2World;
class b2Body;

// Pixels per metre of every world the kit builds.
constexpr float OFX_BOX2D_SCALE = 30.0f;

class ofxBox2d {
 public:
  ofxBox2d();
  ~ofxBox2d();
  ofxBox2d(const ofxBox2d&) = delete;
  ofxBox2d& operator=(const ofxBox2d&) = delete;

  // A new world with sleeping allowed; the world held before is released with every body in it.
  void init();
  // In metres per second squared.
  void setGravity(float x, float y);
  // A static box 10 px thick across x 0..width, centred on the line y (pixels); friction 0.6.
  void createFloor(float width, float y);
  // Each update advances 1 / fps seconds (60 until set).
  void setFPS(int fps);
  // One step: 40 velocity and 20 position iterations.
  void update();

  b2World* getWorld() { return world.get(); }
  int getBodyCount() const;
  float getTimeStep() const { return 1.0f / fps; }

  static constexpr int velocityIterations = 40;
  static constexpr int positionIterations = 20;

 private:
  std::unique_ptr<b2World> world;
  b2Body* floor = nullptr;
  int fps = 60;
};
