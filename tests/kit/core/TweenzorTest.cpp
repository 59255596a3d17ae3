// The tween engine: the timeline of one tween, replacement and removal, the seconds form against a fake
// clock, and the guard against tweens that outlive their float.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Tweenzor.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {

// Whether add(float*, float, float, D, U, int) is callable: fractional frame counts must not compile.
template <class D, class U, class = void>
struct AddCompiles : std::false_type {};
// Picked when the add call with these D and U types is well-formed; any substitution failure
// inside the decltype falls back to the false_type primary above.
template <class D, class U>
struct AddCompiles<
    D, U,
    std::void_t<decltype(Tweenzor::add(std::declval<float*>(), 0.f, 1.f, std::declval<D>(), std::declval<U>(), 2))>>
    : std::true_type {};
// Checked at compile time: whole-number delay and duration types select the frames form, while a
// double duration, or float delay and duration, must leave add uncallable.
static_assert(AddCompiles<int, int>::value, "frames form");
static_assert(AddCompiles<unsigned, long>::value, "any whole frame count");
static_assert(!AddCompiles<int, double>::value, "2.0 frames would silently be a seconds mistake");
static_assert(!AddCompiles<float, float>::value, "seconds go through addSeconds");

class TweenzorTest : public ::testing::Test {
 protected:
  // Tweenzor is driven through static calls, so tweens left by an earlier test are removed first.
  // The write check is saved for TearDown, every log message is recorded, and the clock reads
  // clockMicros, so only advanceSeconds moves time.
  void SetUp() override {
    Tweenzor::removeAllTweens();
    savedCheck = Tweenzor::getWriteCheck();
    ofSetLogSink([this](ofLogLevel level, const std::string& text) { log.emplace_back(level, text); });
    ofSetClockSource([this] { return clockMicros; });
    ofResetElapsedTimeCounter();
  }
  // Undoes SetUp; the sink and clock lambdas capture this and must not stay installed past the
  // fixture.
  void TearDown() override {
    Tweenzor::removeAllTweens();
    Tweenzor::setWriteCheck(savedCheck);
    ofSetLogSink(nullptr);
    ofSetClockSource(nullptr);
    ofResetElapsedTimeCounter();
  }
  void advanceSeconds(double s) { clockMicros += static_cast<uint64_t>(s * 1e6); }
  // Counts only OF_LOG_WARNING entries; errors logged by add are not included.
  int warnings() const {
    int n = 0;
    for (auto& entry : log) n += entry.first == OF_LOG_WARNING;
    return n;
  }

  uint64_t clockMicros = 5000000;
  std::vector<std::pair<ofLogLevel, std::string>> log;
  bool savedCheck = false;
};

// Begin 10, end 50, delay 2, duration 4: updates 1 and 2 hold 10, and updates 3 to 6 step t
// through 1/4 to 4/4, giving 20, 30, 40 and 50. The tween is gone after update 6, the same update
// that writes 50.
TEST_F(TweenzorTest, FramesTimelineHoldsBeginThroughTheDelayAndEndsExactly) {
  float v = -7;  // not the begin value: add itself writes begin
  Tweenzor::add(&v, 10, 50, 2, 4, EASE_LINEAR);
  EXPECT_EQ(v, 10);
  const float expected[] = {10, 10, 20, 30, 40, 50, 50};
  for (int frame = 0; frame < 7; frame++) {
    Tweenzor::update();
    EXPECT_FLOAT_EQ(v, expected[frame]) << "after update " << frame + 1;
    EXPECT_EQ(Tweenzor::hasTween(&v), frame < 5) << "after update " << frame + 1;
  }
}

TEST_F(TweenzorTest, EndValueIsReachedBitExactlyOnTheLastFrame) {
  struct Case {
    int easing;
    float begin, end;
    int duration;
  };
  // Rising and falling ranges with fractional ends, where begin + change * 1 computed in float may
  // differ from end; EXPECT_EQ needs the last frame to hold end exactly.
  const Case cases[] = {{EASE_OUT_EXPO, 0.1f, 0.7f, 25},
                        {EASE_OUT_QUINT, 362, 512, 25},
                        {EASE_OUT_QUAD, 140, 230, 20},
                        {EASE_OUT_EXPO, 1.0f, 0.405f, 10},
                        {EASE_OUT_ELASTIC, 0, 3, 7}};
  for (const Case& c : cases) {
    float v = c.begin;
    Tweenzor::add(&v, c.begin, c.end, 0, c.duration, c.easing);
    for (int i = 1; i < c.duration; i++) Tweenzor::update();
    EXPECT_TRUE(Tweenzor::hasTween(&v)) << TweenEasing::name(c.easing) << ": must not finish a frame early";
    Tweenzor::update();
    EXPECT_EQ(v, c.end) << TweenEasing::name(c.easing);
    EXPECT_FALSE(Tweenzor::hasTween(&v));
  }
}

// Expo out is 0.5 at t = 0.1 and 0.96875 at t = 0.5, so 0..100 reads 50 and then 96.875.
TEST_F(TweenzorTest, EasedFramesFollowTheCurve) {
  float v = 0;
  Tweenzor::add(&v, 0, 100, 0, 10, EASE_OUT_EXPO);
  Tweenzor::update();  // t = 0.1: expo out gives one half
  EXPECT_NEAR(v, 50.0f, 1e-3f);
  for (int i = 0; i < 4; i++) Tweenzor::update();  // t = 0.5
  EXPECT_NEAR(v, 96.875f, 1e-3f);
}

// With delay and duration both 0, add writes the end itself and keeps no tween.
TEST_F(TweenzorTest, WithoutDelayOrDurationTheEndIsWrittenAtOnce) {
  float v = 3;
  Tweenzor::add(&v, 0, 8, 0, 0, EASE_OUT_QUAD);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);

  // A delay alone holds begin, then jumps to end on its last frame.
  Tweenzor::add(&v, 1, 9, 2, 0, EASE_OUT_QUAD);
  Tweenzor::update();
  EXPECT_EQ(v, 1);
  Tweenzor::update();
  EXPECT_EQ(v, 9);
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);

  // Negative counts are taken as 0.
  Tweenzor::add(&v, 0, 4, -3, -1, EASE_LINEAR);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);
}

// Three linear frames of 0..100 over 10 give 30. The second add on the same pointer leaves one
// tween toward -10, and v never rising above 30 shows the first tween no longer writes.
TEST_F(TweenzorTest, AddingOnATweenedPropertyReplacesItsTween) {
  float v = 0;
  Tweenzor::add(&v, 0, 100, 0, 10, EASE_LINEAR);
  for (int i = 0; i < 3; i++) Tweenzor::update();
  ASSERT_FLOAT_EQ(v, 30);
  Tweenzor::add(&v, v, -10, 0, 4, EASE_LINEAR);
  EXPECT_EQ(Tweenzor::getNumTweens(), 1);
  const Tween* t = Tweenzor::getTween(&v);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getEnd(), -10);
  EXPECT_EQ(t->getDuration(), 4);
  for (int i = 0; i < 20; i++) {
    Tweenzor::update();
    EXPECT_LE(v, 30) << "the first tween must be gone";
  }
  EXPECT_EQ(v, -10);
}

// One update puts all three at 1. After b's tween is removed, the next update moves a and c to 2
// while b keeps 1, and removeAllTweens leaves a at 2.
TEST_F(TweenzorTest, RemovalLeavesTheValueAndSparesOtherProperties) {
  float a = 0, b = 0, c = 0;
  Tweenzor::add(&a, 0, 10, 0, 10, EASE_LINEAR);
  Tweenzor::add(&b, 0, 10, 0, 10, EASE_LINEAR);
  Tweenzor::add(&c, 0, 10, 0, 10, EASE_LINEAR);
  Tweenzor::update();
  Tweenzor::removeTweens(&b);
  Tweenzor::removeTweens(&b);  // twice is harmless
  Tweenzor::update();
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_FLOAT_EQ(c, 2);
  Tweenzor::removeAllTweens();
  Tweenzor::update();
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);
}

// The range starts at element 1 and spans 16 bytes, covering elements 1 to 4; a size of 0 removes
// nothing, so elements 0 and 5 remain.
TEST_F(TweenzorTest, RemoveTweensInCoversExactlyTheGivenBytes) {
  float values[6] = {};
  for (float& v : values) Tweenzor::add(&v, 0, 1, 0, 5, EASE_LINEAR);
  Tweenzor::removeTweensIn(&values[1], 4 * sizeof(float));  // elements 1 to 4
  EXPECT_TRUE(Tweenzor::hasTween(&values[0]));
  for (int i = 1; i <= 4; i++) EXPECT_FALSE(Tweenzor::hasTween(&values[i])) << i;
  EXPECT_TRUE(Tweenzor::hasTween(&values[5]));
  Tweenzor::removeTweensIn(values, 0);
  EXPECT_EQ(Tweenzor::getNumTweens(), 2);
}

// Delay 0.5 s, duration 2 s, quad out: at 0.25 s the value holds 0. At 1.5 s t is 0.5 and quad out
// gives 0.75, so v is 7.5. At 2.4 s it is still below 10, and at 2.6 s it is exactly 10 and the
// tween is gone.
TEST_F(TweenzorTest, SecondsFormFollowsTheKitClock) {
  float v = 0;
  Tweenzor::addSeconds(&v, 0, 10, 0.5f, 2.0f, EASE_OUT_QUAD);
  EXPECT_EQ(v, 0);
  advanceSeconds(0.25);
  Tweenzor::update();
  EXPECT_EQ(v, 0) << "still in the delay";
  advanceSeconds(1.25);  // 1.0 s into the 2.0 s
  EXPECT_EQ(v, 0) << "only update moves a tween";
  Tweenzor::update();
  EXPECT_NEAR(v, 7.5f, 1e-3f);
  Tweenzor::update();  // same time, same value: frames do not count here
  EXPECT_NEAR(v, 7.5f, 1e-3f);
  advanceSeconds(0.9);
  Tweenzor::update();
  EXPECT_LT(v, 10);
  advanceSeconds(0.2);
  Tweenzor::update();
  EXPECT_EQ(v, 10);
  EXPECT_FALSE(Tweenzor::hasTween(&v));
}

// A frames tween of 0..4 over 4 frames still moves exactly one frame, to 1, after a 60 s clock
// jump.
TEST_F(TweenzorTest, FramesFormIgnoresTheClock) {
  float v = 0;
  Tweenzor::add(&v, 0, 4, 0, 4, EASE_LINEAR);
  advanceSeconds(60);
  Tweenzor::update();
  EXPECT_FLOAT_EQ(v, 1);
}

// The frames add replaces the seconds tween on v: after 0.5 s and one update v is 1, half of 0..2,
// not the seconds tween's 5.
TEST_F(TweenzorTest, SecondsAndFramesTweensReplaceEachOther) {
  float v = 0;
  Tweenzor::addSeconds(&v, 0, 10, 0, 1.0f, EASE_LINEAR);
  Tweenzor::add(&v, 0, 2, 0, 2, EASE_LINEAR);
  advanceSeconds(0.5);
  Tweenzor::update();
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_EQ(Tweenzor::getTween(&v)->getClock(), Tween::FRAMES);
}

// A null property adds nothing and logs one error. Easing 77 is logged, but the tween is kept and
// runs linearly: 1 after the first of 10 frames.
TEST_F(TweenzorTest, NullPropertyAndUnknownEasingAreReported) {
  Tweenzor::add(nullptr, 0, 1, 0, 5, EASE_LINEAR);
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, OF_LOG_ERROR);

  float v = 0;
  Tweenzor::add(&v, 0, 10, 0, 10, 77);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[1].second.find("unknown easing type 77"), std::string::npos);
  Tweenzor::update();
  EXPECT_FLOAT_EQ(v, 1) << "eases linearly";
}

// After two updates v is 2. The outside write of 99 is caught on the next update and warned once,
// yet the tween still writes 3, its frame-3 value. With the check off, the write of 42 adds no
// warning.
TEST_F(TweenzorTest, WriteCheckFlagsAValueChangedUnderItsTween) {
  Tweenzor::setWriteCheck(true);
  float v = 0;
  Tweenzor::add(&v, 0, 10, 0, 10, EASE_LINEAR);
  Tweenzor::update();
  Tweenzor::update();
  EXPECT_EQ(warnings(), 0) << "the tween's own writes are not flagged";
  v = 99;
  Tweenzor::update();
  EXPECT_EQ(warnings(), 1);
  EXPECT_FLOAT_EQ(v, 3) << "the check reports; it does not change what the tween writes";

  Tweenzor::setWriteCheck(false);
  v = 42;
  Tweenzor::update();
  EXPECT_EQ(warnings(), 1);
}

// A vector cleared and refilled keeps its storage, so a tween left on an element would go on writing into
// the new element at the same address. Removing the storage's tweens first keeps the new values intact.
TEST_F(TweenzorTest, ClearingTweenedStorageNeedsItsTweensRemovedFirst) {
  // Eight floats tween 0..230 over 20 frames. clear keeps the capacity and assign(8, 0) fits
  // within it, so the new elements sit at the old addresses; removing by range first keeps them at
  // 0 with no warning.
  Tweenzor::setWriteCheck(true);
  std::vector<float> heights(8, 0.0f);
  for (float& h : heights) Tweenzor::add(&h, h, 230, 0, 20, EASE_OUT_QUAD);
  Tweenzor::update();

  Tweenzor::removeTweensIn(heights.data(), heights.size() * sizeof(float));
  heights.clear();
  heights.assign(8, 0.0f);
  for (int i = 0; i < 25; i++) Tweenzor::update();
  for (float h : heights) EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(warnings(), 0);

  // Without the removal the check catches the stale tweens on their first update.
  for (float& h : heights) Tweenzor::add(&h, h, 230, 0, 20, EASE_OUT_QUAD);
  Tweenzor::update();
  heights.clear();
  heights.assign(8, 0.0f);
  // Each of the eight stale tweens finds its element at 0 instead of the value it wrote on the
  // previous update, giving eight warnings.
  Tweenzor::update();
  EXPECT_EQ(warnings(), 8);
}

}  // namespace
