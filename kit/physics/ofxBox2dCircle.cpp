#include "ofxBox2dCircle.h"

#include <box2d/box2d.h>

#include "ofGraphics.h"
#include "ofxBox2d.h"

namespace {
// Marks the bodies whose sleeping is held off for one step by wakeUp().
constexpr uintptr_t kSleepHeldOff = 1;
}  // namespace

void ofxBox2dCircle::setPhysics(float d, float b, float f) {
  density = d;
  bounce = b;
  friction = f;
}

void ofxBox2dCircle::setup(b2World* w, float x, float y, float r) {
  if (!w) return;
  world = w;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(x / OFX_BOX2D_SCALE, y / OFX_BOX2D_SCALE);
  def.allowSleep = true;
  body = world->CreateBody(&def);
  fixture = nullptr;
  setRadius(r);
}

void ofxBox2dCircle::destroy() {
  if (world && body) world->DestroyBody(body);
  detach();
}

void ofxBox2dCircle::detach() {
  body = nullptr;
  fixture = nullptr;
}

float ofxBox2dCircle::getX() const { return body ? body->GetPosition().x * OFX_BOX2D_SCALE : 0; }
float ofxBox2dCircle::getY() const { return body ? body->GetPosition().y * OFX_BOX2D_SCALE : 0; }

float ofxBox2dCircle::getRadius() const {
  if (!fixture) return 0;
  return fixture->GetShape()->m_radius * OFX_BOX2D_SCALE;
}

float ofxBox2dCircle::getDensity() const { return fixture ? fixture->GetDensity() : 0; }

void ofxBox2dCircle::setRadius(float r) {
  if (!body) return;
  if (fixture) body->DestroyFixture(fixture);
  b2CircleShape circle;
  circle.m_radius = r / OFX_BOX2D_SCALE;
  b2FixtureDef def;
  def.shape = &circle;
  def.density = density;
  def.friction = friction;
  def.restitution = bounce;
  fixture = body->CreateFixture(&def);
  body->SetLinearVelocity(b2Vec2(0, 0));
  body->ResetMassData();
}

void ofxBox2dCircle::setPosition(float x, float y) {
  if (!body) return;
  body->SetTransform(b2Vec2(x / OFX_BOX2D_SCALE, y / OFX_BOX2D_SCALE), 0);
  // Box2D leaves a moved body asleep; a body put somewhere must take part in the next step.
  body->SetAwake(true);
}

void ofxBox2dCircle::setVelocity(float vx, float vy) {
  if (body) body->SetLinearVelocity(b2Vec2(vx, vy));
}

void ofxBox2dCircle::putToSleep() {
  if (body) body->SetAwake(false);
}

void ofxBox2dCircle::wakeUp() {
  if (!body) return;
  body->SetAwake(true);
  // Box2D restarts the sleep timer only of a body that slept. A body that may not sleep gets its timer reset by
  // the next step, which is what a restarted timer gives; resumeSleeping() allows sleeping again after it.
  if (body->IsSleepingAllowed()) {
    body->SetSleepingAllowed(false);
    body->GetUserData().pointer = kSleepHeldOff;
  }
}

bool ofxBox2dCircle::isSleeping() const { return body && !body->IsAwake(); }

void ofxBox2dCircle::draw() {
  if (!body) return;
  ofCircle(getX(), getY(), getRadius());
}

void ofxBox2dCircle::resumeSleeping(b2World& w) {
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetUserData().pointer != kSleepHeldOff) continue;
    b->GetUserData().pointer = 0;
    b->SetSleepingAllowed(true);
  }
}
