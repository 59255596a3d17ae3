/*
 * Holds one Box2D world: init builds it without gravity, setGravity and createFloor add to it, and
 * update steps it by 1 / fps, then calls resumeSleeping.
 */
#include "ofxBox2d.h"

#include <box2d/box2d.h>

#include "ofxBox2dCircle.h"

ofxBox2d::ofxBox2d() = default;
ofxBox2d::~ofxBox2d() = default;

void ofxBox2d::init() {
  // Any earlier floor belonged to the world released on the next line.
  floor = nullptr;
  world = std::make_unique<b2World>(b2Vec2(0, 0));
  world->SetAllowSleeping(true);
}

void ofxBox2d::setGravity(float x, float y) {
  if (world) world->SetGravity(b2Vec2(x, y));
}

void ofxBox2d::createFloor(float width, float y) {
  if (!world) return;
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(width / 2 / OFX_BOX2D_SCALE, y / OFX_BOX2D_SCALE);
  floor = world->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(width / 2 / OFX_BOX2D_SCALE, 5 / OFX_BOX2D_SCALE);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.friction = 0.6f;
  floor->CreateFixture(&fixture);
}

void ofxBox2d::setFPS(int f) {
  // Zero or negative rates are ignored, keeping the step 1 / fps finite.
  if (f > 0) fps = f;
}

void ofxBox2d::update() {
  if (!world) return;
  world->Step(1.0f / fps, velocityIterations, positionIterations);
  // After the step, so bodies that wakeUp() held awake for this step may sleep in later ones.
  ofxBox2dCircle::resumeSleeping(*world);
}

int ofxBox2d::getBodyCount() const { return world ? world->GetBodyCount() : 0; }
