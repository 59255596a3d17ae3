// The physics wrapper as the bubble chart relies on it: pixels to metres, the fixed step, sleeping and waking
// (Box2D 2.4 neither wakes a moved body nor restarts an awake body's sleep timer), the radius change, the
// floor and the open three-edge wall.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofLog.h"
#include "ofMath.h"
#include "ofxBox2d.h"
#include "ofxBox2dCircle.h"
#include "ofxBox2dLine.h"

namespace {
// Each test gets a fresh world with gravity 10 in +y, which is downwards on the screen, and 30
// steps per second.
struct World : ::testing::Test {
  ofxBox2d box2d;
  void SetUp() override {
    box2d.init();
    box2d.setGravity(0, 10);
    box2d.setFPS(30);
  }
  ofxBox2dCircle ball(float x, float y, float r) {
    ofxBox2dCircle c;
    // Set before setup so the fixture is made with density 0.3, restitution 0.53 and friction 0.1,
    // as the first test reads back.
    c.setPhysics(0.3f, 0.53f, 0.1f);
    c.setup(box2d.getWorld(), x, y, r);
    return c;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) box2d.update();
  }
  // The open box of the chart at (50, 170), 450 x 250, with its floor.
  void openBox() {
    // The floor lies at y 420, the bottom edge of the box.
    box2d.createFloor(1024, 420);
    ofxBox2dLine walls;
    walls.setWorld(box2d.getWorld());
    walls.setPhysics(0, 0.96f, 0.2f);
    // Points run top-left, down, across and up to top-right, so the chain has three edges and the
    // top stays open.
    for (auto [x, y] : {std::pair{50, 170}, {50, 420}, {500, 420}, {500, 170}}) walls.addPoint(x, y);
    walls.createShape();
    // A failed ASSERT here returns only from openBox, and the test goes on.
    ASSERT_NE(walls.getBody(), nullptr);
  }
};
}  // namespace

// 300 and 60 px at 30 px per metre are 10 and 2 m. After 30 steps of 1/30 s the velocity is 10
// m/s, and the check at 4.5 m (135 px) leaves room below the ideal 5 m.
TEST_F(World, ThirtyPixelsToTheMetreAndOneThirtiethOfASecondPerStep) {
  ofxBox2dCircle c = ball(300, 60, 15);
  EXPECT_FLOAT_EQ(c.getBody()->GetPosition().x, 10);
  EXPECT_FLOAT_EQ(c.getBody()->GetPosition().y, 2);
  EXPECT_FLOAT_EQ(c.getRadius(), 15);
  EXPECT_FLOAT_EQ(box2d.getTimeStep(), 1.0f / 30);
  steps(30);  // one second of free fall under 10 m/s^2, y downwards
  EXPECT_NEAR(c.getBody()->GetLinearVelocity().y, 10, 0.01);
  EXPECT_GT(c.getY(), 60 + 30 * 4.5f);
  EXPECT_FLOAT_EQ(c.getBody()->GetFixtureList()->GetDensity(), 0.3f);
  EXPECT_FLOAT_EQ(c.getBody()->GetFixtureList()->GetRestitution(), 0.53f);
  EXPECT_FLOAT_EQ(c.getBody()->GetFixtureList()->GetFriction(), 0.1f);
}

TEST_F(World, ARadiusChangeStopsTheBodyAndRecomputesItsMass) {
  ofxBox2dCircle c = ball(300, 60, 5);
  const float small = c.getBody()->GetMass();
  c.setVelocity(2, 3);
  c.setRadius(50);
  EXPECT_FLOAT_EQ(c.getRadius(), 50);
  EXPECT_EQ(c.getBody()->GetLinearVelocity(), b2Vec2(0, 0));
  // Radius 5 to 50 multiplies the area, and so the mass at the same density, by 100.
  EXPECT_NEAR(c.getBody()->GetMass() / small, 100, 1e-3);
  int fixtures = 0;
  // Counts the fixtures to show the new circle replaces the old one instead of being added beside
  // it.
  for (b2Fixture* f = c.getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
  EXPECT_EQ(fixtures, 1) << "the old circle is gone";
  EXPECT_FLOAT_EQ(c.getBody()->GetFixtureList()->GetDensity(), 0.3f);
}

TEST_F(World, SleepClearsTheMotionAndSettingAPositionWakesTheBody) {
  ofxBox2dCircle c = ball(300, 60, 20);
  steps(5);
  // Loads a torque with wake set, so sleeping has pending motion to clear.
  c.getBody()->ApplyTorque(3, true);
  c.putToSleep();
  EXPECT_TRUE(c.isSleeping());
  EXPECT_EQ(c.getBody()->GetLinearVelocity(), b2Vec2(0, 0));
  EXPECT_EQ(c.getBody()->GetAngularVelocity(), 0);
  // An angle of 1 rad first, so the check below shows setPosition resets the angle to 0.
  c.getBody()->SetTransform(c.getBody()->GetPosition(), 1);
  c.setPosition(450, 300);
  EXPECT_FALSE(c.isSleeping()) << "a body put somewhere takes part in the next step";
  EXPECT_FLOAT_EQ(c.getX(), 450);
  EXPECT_FLOAT_EQ(c.getY(), 300);
  EXPECT_FLOAT_EQ(c.getBody()->GetAngle(), 0);
  steps(1);
  EXPECT_GT(c.getY(), 300) << "and falls";
}

TEST_F(World, ABodyWokenEveryFrameNeverFallsAsleep) {
  openBox();
  // y 390 with radius 30 touches the floor at 420, so both balls start at rest.
  ofxBox2dCircle kept = ball(200, 390, 30);
  ofxBox2dCircle left = ball(400, 390, 30);
  bool keptSlept = false;
  int leftSleptAt = -1;
  // 300 steps are ten seconds; left is the control, which shows that the world lets resting bodies
  // sleep, so kept staying awake is due to wakeUp.
  for (int f = 0; f < 300; ++f) {
    kept.wakeUp();
    box2d.update();
    keptSlept = keptSlept || kept.isSleeping();
    if (leftSleptAt < 0 && left.isSleeping()) leftSleptAt = f;
  }
  EXPECT_FALSE(keptSlept);
  EXPECT_GE(leftSleptAt, 0) << "a resting body left alone sleeps, so sleeping is allowed";
  // Waking each frame does not turn sleeping off for the body.
  EXPECT_TRUE(kept.getBody()->IsSleepingAllowed());
}

TEST_F(World, TheOpenBoxHoldsWhatFallsInAndLetsOutWhatIsThrownOverTheTop) {
  openBox();
  std::vector<ofxBox2dCircle> balls;
  // Centres x 70 to 420 and y 180 to 250 with radius 20, all inside the box from 50 to 500.
  for (int i = 0; i < 8; ++i) balls.push_back(ball(70 + 50 * i, 180 + 10 * i, 20));
  // Twenty seconds for everything to come to rest.
  steps(600);
  for (ofxBox2dCircle& b : balls) {
    EXPECT_GT(b.getX(), 50);
    EXPECT_LT(b.getX(), 500);
    EXPECT_LT(b.getY(), 420);
  }
  // The walls meet bodies from inside only; the top is open.
  ofxBox2dCircle thrown = ball(480, 120, 10);
  // It starts above the top edge at 170, moving right 6 m/s and up 4 m/s (y is down), so in four
  // seconds it passes above the right wall only 20 px away.
  thrown.setVelocity(6, -4);
  steps(120);
  EXPECT_GT(thrown.getX(), 500) << "over the right wall";
}

TEST_F(World, DestroyTakesTheBodyOutAndANewWorldReleasesTheOld) {
  ofxBox2dCircle a = ball(100, 100, 10);
  ofxBox2dCircle b = ball(200, 100, 10);
  EXPECT_EQ(box2d.getBodyCount(), 2);
  a.destroy();
  EXPECT_FALSE(a.hasBody());
  EXPECT_EQ(box2d.getBodyCount(), 1);
  // Destroying a circle that has no body is expected to be harmless.
  a.destroy();
  // A second init starts an empty world, and the floor is its only body.
  box2d.init();
  EXPECT_EQ(box2d.getBodyCount(), 0);
  box2d.createFloor(1024, 420);
  EXPECT_EQ(box2d.getBodyCount(), 1);
}

TEST(OfMap, EqualInputBoundsLogTheWarningAndGiveTheOutputMinimum) {
  std::vector<std::pair<ofLogLevel, std::string>> lines;
  ofSetLogSink([&](ofLogLevel level, const std::string& m) { lines.push_back({level, m}); });
  // Equal input bounds give the output minimum 50; the normal case gives 50 + (3-1)/(5-1) ×
  // (15-50) = 32.5.
  const float out = ofMap(3, 1, 1, 50, 15);
  const float fine = ofMap(3, 1, 5, 50, 15);
  // The sink is cleared before the assertions, since it writes to lines, a local.
  ofSetLogSink(nullptr);
  EXPECT_FLOAT_EQ(out, 50);
  EXPECT_FLOAT_EQ(fine, 32.5f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].first, OF_LOG_WARNING);
  EXPECT_EQ(lines[0].second, "ofMap: avoiding possible divide by zero, check inputMin and inputMax\n");
}
