/*
 * Builds one static Box2D chain through points given in pixels: setWorld and setPhysics say where
 * and with what material, addPoint collects the points, and createShape turns them into a body.
 */
#include "ofxBox2dLine.h"

#include <box2d/box2d.h>

#include "ofxBox2d.h"

void ofxBox2dLine::setWorld(b2World* w) {
  world = w;
  body = nullptr;
}

void ofxBox2dLine::setPhysics(float d, float b, float f) {
  density = d;
  bounce = b;
  friction = f;
}

void ofxBox2dLine::addPoint(float x, float y) { points.push_back(ofPoint(x, y)); }
void ofxBox2dLine::clearPoints() { points.clear(); }

void ofxBox2dLine::createShape() {
  // Forgotten first, so a call that returns early leaves getBody null.
  body = nullptr;
  if (!world || points.size() < 2) return;
  std::vector<b2Vec2> v;
  for (const ofPoint& p : points) v.emplace_back(p.x / OFX_BOX2D_SCALE, p.y / OFX_BOX2D_SCALE);
  b2BodyDef def;
  def.type = b2_staticBody;
  body = world->CreateBody(&def);
  b2ChainShape chain;
  // The ghost ends continue each end edge straight on, so that nothing catches on the open ends.
  const b2Vec2 before = v.front() + (v.front() - v[1]);
  const b2Vec2 after = v.back() + (v.back() - v[v.size() - 2]);
  chain.CreateChain(v.data(), static_cast<int>(v.size()), before, after);
  b2FixtureDef fixture;
  fixture.shape = &chain;
  fixture.density = density;
  fixture.friction = friction;
  fixture.restitution = bounce;
  body->CreateFixture(&fixture);
}
