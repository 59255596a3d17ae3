// A dynamic body with one circle in a kit world, placed and sized in pixels. It does not own its body:
// copies share it, destroy() takes it out of the world, and a world that goes away takes it along.
#pragma once

class b2World;
class b2Body;
class b2Fixture;

class ofxBox2dCircle {
 public:
  ofxBox2dCircle() = default;
  virtual ~ofxBox2dCircle() = default;

  // Material of the next setup or radius change.
  void setPhysics(float density, float bounce, float friction);
  // A body at (x, y) with a circle of radius r (pixels), at rest; replaces nothing: destroy() first.
  void setup(b2World* world, float x, float y, float r);
  // Takes the body out of its world; harmless without one.
  void destroy();
  // Forgets the body without touching the world (the world was released with it).
  void detach();
  bool hasBody() const { return body != nullptr; }
  b2Body* getBody() const { return body; }

  float getX() const;
  float getY() const;
  // Radius of the circle in pixels, as the world holds it (metres times 30, single precision).
  float getRadius() const;
  // Density of the circle the world holds.
  float getDensity() const;
  // Rebuilds the circle with the material, stops the linear motion and recomputes the mass.
  void setRadius(float r);
  // Moves the body there with angle 0 and wakes it.
  void setPosition(float x, float y);
  void setVelocity(float vx, float vy);
  // Asleep: velocities, force and torque cleared.
  void putToSleep();
  // Awake with its sleep timer restarted, so that a body woken every frame never falls asleep.
  void wakeUp();
  bool isSleeping() const;

  virtual void update() {}
  virtual void draw();

  // After a step: lets the bodies that wakeUp() kept from sleeping during that step sleep again.
  static void resumeSleeping(b2World& world);

  float density = 0;
  float bounce = 0;
  float friction = 0;

 protected:
  b2World* world = nullptr;
  b2Body* body = nullptr;
  b2Fixture* fixture = nullptr;
};
