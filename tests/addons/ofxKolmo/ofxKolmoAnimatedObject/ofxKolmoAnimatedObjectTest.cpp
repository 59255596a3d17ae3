// The animated object: its defaults, and that no tween writes into an object once it is destroyed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>

#include "Tweenzor.h"
#include "ofxKolmoAnimatedObject.h"

namespace {

class TweenedCard : public ofxKolmoAnimatedObject {
 public:
  int index = 0;
  float alpha = 0;
};

class AnimatedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { Tweenzor::removeAllTweens(); }
  void TearDown() override { Tweenzor::removeAllTweens(); }
};

TEST_F(AnimatedObjectTest, DefaultsAndSetPos) {
  ofxKolmoAnimatedObject o;
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.y, 0);
  EXPECT_EQ(o.width, 0);
  EXPECT_EQ(o.height, 0);
  EXPECT_EQ(o.scale, 1.0f);
  EXPECT_EQ(o.rotation, 0);
  o.setPos(-12, 700);
  EXPECT_EQ(o.x, -12.0f);
  EXPECT_EQ(o.y, 700.0f);
}

// The object lives in a buffer that stays valid after its destructor, so the test can see whether a
// tween still writes there (as it would into a freed and reused heap block).
TEST_F(AnimatedObjectTest, DestroyedObjectIsNeverWrittenAgain) {
  alignas(TweenedCard) unsigned char storage[sizeof(TweenedCard)];
  TweenedCard* card = new (storage) TweenedCard();
  Tweenzor::add(&card->x, 0, 500, 0, 25, EASE_OUT_EXPO);
  Tweenzor::add(&card->scale, 1, 0.4f, 3, 25, EASE_OUT_EXPO);
  Tweenzor::add(&card->rotation, 0, -90, 0, 10, EASE_OUT_EXPO);
  float outside = 0;
  Tweenzor::add(&outside, 0, 1, 0, 10, EASE_LINEAR);
  Tweenzor::update();

  ofxKolmoAnimatedObject* asBase = card;
  asBase->~ofxKolmoAnimatedObject();
  std::memset(storage, 0xAB, sizeof storage);
  for (int i = 0; i < 30; i++) Tweenzor::update();

  unsigned char expected[sizeof storage];
  std::memset(expected, 0xAB, sizeof expected);
  EXPECT_EQ(std::memcmp(storage, expected, sizeof storage), 0);
  EXPECT_EQ(outside, 1.0f) << "tweens of other floats run on";
}

TEST_F(AnimatedObjectTest, RebuildingAVectorOfObjectsDropsTheOldTweens) {
  auto cards = std::make_unique<std::vector<TweenedCard>>(4);
  for (TweenedCard& c : *cards) Tweenzor::add(&c.x, 0, 100, 0, 25, EASE_OUT_EXPO);
  EXPECT_EQ(Tweenzor::getNumTweens(), 4);
  cards->clear();
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);
}

}  // namespace
