// The carousel: slot layout, draw order, drag stepping and wrap-around, tweened re-layout, and the empty
// and one-object carousels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tweenzor.h"
#include "ofxKolmoScrollFlow.h"

namespace {

class Card : public ofxKolmoAnimatedObject {
 public:
  int index = 0;
};

const int kCentreX = 512, kCentreY = 350;

class ScrollFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { Tweenzor::removeAllTweens(); }
  void TearDown() override { Tweenzor::removeAllTweens(); }

  // Builds the carousel the way the card screens do: setup, fill, initBuffer, then place without tweens.
  void build(int count, int visible, int spacing, int current = -1) {
    cards.clear();
    cards.resize(count);
    flow.setup(kCentreX, kCentreY, 1024, 400, visible, spacing);
    flow.objects.clear();
    flow.count = count;
    flow.curObject = current < 0 ? count / 2 : current;
    for (int i = 0; i < count; i++) {
      cards[i].index = i;
      flow.objects.push_back(&cards[i]);
    }
    flow.initBuffer();
    flow.setObjectParams(false);
    flow.getCurObjectChanged();
  }
  // Presses at x and moves to x - d (a positive d drags to the left).
  void drag(int fromX, int d) {
    ofTouchEventArgs t;
    t.x = static_cast<float>(fromX);
    t.y = kCentreY;
    flow.touchDown(t);
    t.x = static_cast<float>(fromX - d);
    flow.touchMoved(t);
  }
  void moveTo(float x, float y = kCentreY) {
    ofTouchEventArgs t;
    t.x = x;
    t.y = y;
    flow.touchMoved(t);
  }
  // The slot the card's position puts it in, or -1.
  int slotOf(const Card& c) const {
    for (int s = 0; s < static_cast<int>(flow.slots.size()); s++)
      if (flow.slots[s] == &c) return s;
    return -1;
  }

  std::vector<Card> cards;
  ofxKolmoScrollFlow flow;
};

TEST_F(ScrollFlowTest, EvenCountLayout) {
  build(30, 16, 150);
  EXPECT_EQ(flow.centreSlot, 15);
  EXPECT_EQ(flow.getSlotX(15), 512);
  EXPECT_EQ(flow.getSlotX(14), 362);
  EXPECT_EQ(flow.getSlotX(0), 512 - 15 * 150);
  for (int s = 0; s < 30; s++) EXPECT_EQ(flow.isSlotVisible(s), s >= 8 && s <= 22) << s;
  EXPECT_FLOAT_EQ(flow.getSlotScale(15), 1.0f);
  EXPECT_FLOAT_EQ(flow.getSlotScale(8), 0.405f);
  EXPECT_FLOAT_EQ(flow.getSlotScale(22), 0.405f);
  // The current card (15) sits in the centre slot and the others in list order around it.
  for (int k = 0; k < 30; k++) {
    EXPECT_EQ(slotOf(cards[k]), k);
    EXPECT_EQ(cards[k].x, 512 + (k - 15) * 150) << k;
    EXPECT_EQ(cards[k].y, kCentreY);
    EXPECT_FLOAT_EQ(cards[k].scale, 1.0f - std::abs(15 - k) * 0.085f) << k;
  }
  EXPECT_EQ(Tweenzor::getNumTweens(), 0) << "placed without tweens";
}

TEST_F(ScrollFlowTest, OddCountLayout) {
  build(11, 12, 100);
  EXPECT_EQ(flow.centreSlot, 5);
  EXPECT_EQ(flow.getSlotX(5), kCentreX);
  EXPECT_EQ(flow.getSlotX(0), kCentreX - 500);
  EXPECT_EQ(flow.getSlotX(10), kCentreX + 500);
}

TEST_F(ScrollFlowTest, EvenVisibleCountShowsOneSlotFewer) {
  build(10, 10, 150);
  EXPECT_EQ(flow.centreSlot, 5);
  EXPECT_FALSE(flow.isSlotVisible(0));
  for (int s = 1; s <= 9; s++) EXPECT_TRUE(flow.isSlotVisible(s)) << s;
  EXPECT_EQ(flow.getObjectDrawPositions().size(), 9u);
}

TEST_F(ScrollFlowTest, DrawOrderRunsFromTheOutsideInAndEndsWithTheCentre) {
  struct Case {
    int count, visible, current;
    std::vector<int> order;
  };
  const Case cases[] = {
      {7, 5, 3, {1, 2, 5, 4, 3}},
      {7, 5, 0, {5, 6, 2, 1, 0}},  // wraps: the last cards sit left of card 0
      {7, 6, 6, {4, 5, 1, 0, 6}},  // even visible count: still two a side
      {4, 9, 2, {0, 1, 3, 2}},     // window wider than the list: slots outside are skipped
      {1, 12, 0, {0}},
      {0, 12, 0, {}},
  };
  for (const Case& c : cases) {
    build(c.count, c.visible, 150, c.current);
    EXPECT_EQ(flow.getObjectDrawPositions(), c.order)
        << c.count << " objects, " << c.visible << " visible, current " << c.current;
  }
}

TEST_F(ScrollFlowTest, DragSteps) {
  struct Case {
    int d;
    int expectedCurrent;
  };
  // 9 cards, current 4.
  const Case cases[] = {{49, 4}, {50, 4}, {-50, 4}, {51, 5}, {120, 6}, {-120, 2}, {-51, 3}, {199, 7}};
  for (const Case& c : cases) {
    build(9, 9, 150);
    drag(600, c.d);
    EXPECT_EQ(flow.getCurObject(), c.expectedCurrent) << "drag " << c.d;
    EXPECT_EQ(flow.getCurObjectChanged(), c.expectedCurrent != 4) << "drag " << c.d;
    if (c.expectedCurrent != 4) {
      EXPECT_EQ(flow.pressX, 600 - c.d) << "the step point follows the step";
    } else {
      EXPECT_EQ(flow.pressX, 600);
    }
  }
}

TEST_F(ScrollFlowTest, DragThereAndBack) {
  build(9, 9, 150);
  drag(600, 120);
  ASSERT_EQ(flow.getCurObject(), 6);
  moveTo(560);  // 80 back from the step point at 480
  EXPECT_EQ(flow.getCurObject(), 5);
  moveTo(600);  // 40 further: within the step
  EXPECT_EQ(flow.getCurObject(), 5);
  moveTo(620);
  EXPECT_EQ(flow.getCurObject(), 4);
}

TEST_F(ScrollFlowTest, SlowDragStepsEachTimeTheFingerPassesFiftyPixels) {
  build(9, 9, 150);
  drag(800, 0);
  int steps = 0;
  for (int x = 799; x > 300; x--) {
    int before = flow.getCurObject();
    moveTo(static_cast<float>(x));
    steps += flow.getCurObject() != before;
  }
  // 499 px in 1 px moves: a step at every 51st pixel.
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(flow.getCurObject(), (4 + 9) % 9);
}

TEST_F(ScrollFlowTest, WrapAround) {
  struct Case {
    int count, current, d, expected;
  };
  const Case cases[] = {
      {9, 8, 60, 0},    // one right from the last card
      {9, 0, -60, 8},   // one left from card 0
      {5, 4, 350, 1},   // +7 with 5 cards
      {5, 1, -500, 1},  // -10: a whole number of turns
  };
  for (const Case& c : cases) {
    build(c.count, 9, 150, c.current);
    drag(c.d > 0 ? 900 : 100, c.d);
    EXPECT_EQ(flow.getCurObject(), c.expected) << c.count << " cards from " << c.current << " by " << c.d;
    auto order = flow.getObjectDrawPositions();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), c.expected) << "the current card is drawn last";
    EXPECT_EQ(flow.slots[flow.centreSlot], &cards[c.expected]);
  }
}

TEST_F(ScrollFlowTest, SmallMoveAdvancesRunningTweensOneFrame) {
  build(9, 9, 150);
  float other = 0;
  Tweenzor::add(&other, 0, 10, 0, 10, EASE_LINEAR);
  drag(600, 30);
  EXPECT_FLOAT_EQ(other, 1);
  moveTo(600 - 50);
  EXPECT_FLOAT_EQ(other, 2);
  moveTo(600 - 51);  // a step, not an extra frame
  EXPECT_FLOAT_EQ(other, 2);
}

TEST_F(ScrollFlowTest, TouchesOutsideTheAreaAndTheTouchingFlag) {
  build(9, 9, 150);
  // The touch area is 1024 x 400 around (512, 350): y 150 and 550 lie on its edge, outside.
  drag(600, 0);
  moveTo(400, 150);
  EXPECT_EQ(flow.getCurObject(), 4);
  moveTo(400, 551);
  EXPECT_EQ(flow.getCurObject(), 4);

  // A press outside still sets touching but keeps the old step point; a move inside steps from it.
  ofTouchEventArgs t;
  t.x = 100;
  t.y = 700;
  flow.touchDown(t);
  EXPECT_TRUE(flow.touching);
  EXPECT_EQ(flow.pressX, 600);
  moveTo(480);
  EXPECT_EQ(flow.getCurObject(), 6);

  flow.touchUp(t);
  EXPECT_FALSE(flow.touching);
  moveTo(100);
  EXPECT_EQ(flow.getCurObject(), 6) << "moves without a touch down do nothing";

  // The mouse path skips the touching test.
  ofMouseEventArgs m;
  m.x = 600;
  m.y = kCentreY;
  flow.mousePressed(m);
  m.x = 480;
  flow.mouseDragged(m);
  EXPECT_EQ(flow.getCurObject(), 8);
}

TEST_F(ScrollFlowTest, SetCurObjectAndTheChangedFlag) {
  build(9, 9, 150);
  flow.setCurObject(4, true);
  flow.setCurObject(-1, true);
  flow.setCurObject(9, true);
  EXPECT_FALSE(flow.getCurObjectChanged());
  EXPECT_EQ(flow.getCurObject(), 4);
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);

  flow.setCurObject(7, true);
  EXPECT_EQ(flow.getCurObject(), 7);
  EXPECT_TRUE(flow.getCurObjectChanged());
  EXPECT_FALSE(flow.getCurObjectChanged());

  flow.curObject = 12;  // an owner's bad value: setCurObject refuses to act on it
  flow.setCurObject(2, true);
  EXPECT_EQ(flow.curObject, 12);
}

TEST_F(ScrollFlowTest, RelayoutTweensVisibleCardsAndPlacesHiddenOnesAtOnce) {
  build(15, 7, 150);  // centre slot 7, visible slots 4 to 10
  flow.setCurObject(9, true);
  // Card 9 moves from slot 9 to the centre with a 25-frame exponential ease-out.
  const Tween* t = Tweenzor::getTween(&cards[9].x);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getBegin(), 512 + 2 * 150);
  EXPECT_EQ(t->getEnd(), 512);
  EXPECT_EQ(t->getDuration(), 25);
  EXPECT_EQ(t->getDelay(), 0);
  EXPECT_EQ(t->getEasing(), 17);
  ASSERT_NE(Tweenzor::getTween(&cards[9].scale), nullptr);
  EXPECT_FLOAT_EQ(Tweenzor::getTween(&cards[9].scale)->getEnd(), 1.0f);
  // Card 1 lands in slot 14, outside the window: placed at once.
  EXPECT_FALSE(Tweenzor::hasTween(&cards[1].x));
  EXPECT_EQ(cards[1].x, flow.getSlotX(14));

  for (int i = 0; i < 25; i++) Tweenzor::update();
  for (int k = 0; k < 15; k++) {
    int s = slotOf(cards[k]);
    EXPECT_EQ(cards[k].x, flow.getSlotX(s)) << k;
    EXPECT_FLOAT_EQ(cards[k].scale, flow.getSlotScale(s)) << k;
  }
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);
}

TEST_F(ScrollFlowTest, ActivateRelaysWithTweensAndDeactivateStopsEveryTween) {
  build(9, 9, 150);
  cards[4].x = 0;
  float elsewhere = 0;
  Tweenzor::add(&elsewhere, 0, 1, 0, 50, EASE_LINEAR);
  flow.activate();
  EXPECT_TRUE(Tweenzor::hasTween(&cards[4].x));
  flow.deactivate();
  EXPECT_EQ(Tweenzor::getNumTweens(), 0);
}

TEST_F(ScrollFlowTest, EmptyCarousel) {
  build(0, 12, 150);
  EXPECT_TRUE(flow.slots.empty());
  for (int d : {49, 51, 120, -120, 5000}) drag(600, d);
  EXPECT_EQ(flow.getCurObject(), 0);
  EXPECT_FALSE(flow.getCurObjectChanged());
  flow.setCurObject(0, true);
  flow.activate();
  flow.curObjectChanged(true);
  EXPECT_TRUE(flow.getObjectDrawPositions().empty());
}

TEST_F(ScrollFlowTest, OneObjectCarousel) {
  build(1, 12, 150);
  EXPECT_EQ(cards[0].x, kCentreX);
  drag(600, 120);
  EXPECT_EQ(flow.getCurObject(), 0);
  drag(600, -51);
  EXPECT_EQ(flow.getCurObject(), 0);
  EXPECT_EQ(flow.getObjectDrawPositions(), std::vector<int>{0});
  for (int i = 0; i < 25; i++) Tweenzor::update();
  EXPECT_EQ(cards[0].x, kCentreX);
}

TEST_F(ScrollFlowTest, FewerObjectsThanTheCountLeaveEmptySlots) {
  cards.resize(3);
  flow.setup(kCentreX, kCentreY, 1024, 400, 9, 150);
  flow.count = 5;
  flow.curObject = 2;
  for (int i = 0; i < 3; i++) flow.objects.push_back(&cards[i]);
  flow.initBuffer();
  auto order = flow.getObjectDrawPositions();
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), 2);
  drag(600, 120);
  EXPECT_EQ(flow.getCurObject(), 4);
}

TEST_F(ScrollFlowTest, OutOfRangeCurrentIndexStaysInsideTheBuffer) {
  build(5, 5, 150);
  flow.curObject = 17;  // 17 mod 5 = 2
  flow.curObjectChanged(false);
  EXPECT_EQ(flow.slots[flow.centreSlot], &cards[2]);
}

// The game cards' geometry: ten 390x286 cards 150 px apart. The centre card (5, scale 1) spans x 317..707 and
// y 207..493; card 6 (x 662, scale 0.915) spans 484..840 and 220..481; card 7 (x 812, scale 0.83) 651..974.
// Every edge is open, and where two footprints overlap the card drawn later (nearer the centre) takes it.
TEST_F(ScrollFlowTest, ObjectUnderTakesTheTopMostCardWithOpenEdges) {
  build(10, 12, 150);
  for (Card& c : cards) {
    c.width = 390;
    c.height = 286;
  }
  struct pressCase {
    float x, y;
    int card;
  };
  const pressCase cases[] = {{512, 350, 5},    {706, 350, 5},  {707, 350, 6}, {708, 350, 6}, {839, 350, 6},
                             {840, 350, 7},    {973, 350, 7},  {318, 350, 5}, {317, 350, 4}, {600, 208, 5},
                             {600, 207, -1},   {750, 220, -1}, {750, 221, 6}, {600, 492, 5}, {600, 493, -1},
                             {706.9f, 350, 5}, {512, 700, -1}};
  for (const pressCase& c : cases) EXPECT_EQ(flow.objectUnder(c.x, c.y), c.card) << c.x << "," << c.y;

  // Stepped one card on, the same point finds the card now in that slot.
  flow.setCurObject(6, false);
  EXPECT_EQ(flow.objectUnder(512, 350), 6);
  EXPECT_EQ(flow.objectUnder(707, 350), 7);
}

TEST_F(ScrollFlowTest, ObjectUnderSkipsHiddenSlotsAndEmptyCarousels) {
  build(10, 4, 150);  // one card either side of the centre is visible
  for (Card& c : cards) {
    c.width = 390;
    c.height = 286;
  }
  // Card 7 lies at x 812 in its hidden slot; only cards 4 to 6 take touches.
  EXPECT_EQ(flow.objectUnder(960, 350), -1);
  EXPECT_EQ(flow.objectUnder(320, 350), 5);
  build(0, 12, 150);
  EXPECT_EQ(flow.objectUnder(512, 350), -1);
}

}  // namespace
