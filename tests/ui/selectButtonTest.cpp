// The text button's layout, its 5 px press slop and its strict release.
#include <gtest/gtest.h>

#include "selectButton.h"

namespace {
ofTouchEventArgs at(float x, float y) {
  ofTouchEventArgs t;
  t.x = x;
  t.y = y;
  return t;
}

// A label 80 px wide with a line height of 21: the button is 100 x 41.
selectButton placed(int x = 100, int y = 200, int align = selectButton::alignLeft) {
  selectButton b;
  b.place("RETRY", x, y, align, 80, 21);
  return b;
}
}  // namespace

TEST(selectButton, AlignmentPlacesTheLeftEdge) {
  struct Case {
    int align, x, left;
  } cases[] = {{0, 512, 512}, {1, 512, 462}, {2, 512, 412}, {7, 512, 512}, {1, 101, 51}};
  for (const Case& c : cases) {
    selectButton b = placed(c.x, 300, c.align);
    SCOPED_TRACE("align " + std::to_string(c.align));
    EXPECT_EQ(b.getX(), c.left);
    EXPECT_EQ(b.getY(), 300);
    EXPECT_EQ(b.getWidth(), 100);
    EXPECT_EQ(b.getHeight(), 41);
  }
}

TEST(selectButton, PressUsesSlopReleaseDoesNot) {
  // Button spans x 100..200, y 200..241; the press area is one open interval 5 px wider on every side.
  struct Case {
    float downX, downY, upX, upY;
    bool pressed, selected;
  } cases[] = {
      {95, 220, 150, 220, false, false},                                      // on the slop boundary, left
      {205, 220, 150, 220, false, false},                                     // on the slop boundary, right
      {150, 195, 150, 220, false, false},                                     // on the slop boundary, top
      {150, 246, 150, 220, false, false},                                     // on the slop boundary, bottom
      {97, 220, 97, 220, true, false},                                        // in the slop, released there
      {97, 220, 150, 220, true, true},                                        // in the slop, released inside
      {150, 220, 150, 220, true, true},   {150, 220, 100, 220, true, false},  // released on the edge itself
      {150, 220, 150, 241, true, false},  {150, 220, 199.5f, 240.5f, true, true},
      {150, 220, 300, 220, true, false},  // released outside
  };
  for (const Case& c : cases) {
    selectButton b = placed();
    SCOPED_TRACE(std::to_string(c.downX) + "," + std::to_string(c.downY) + " -> " + std::to_string(c.upX) + "," +
                 std::to_string(c.upY));
    ofTouchEventArgs down = at(c.downX, c.downY), up = at(c.upX, c.upY);
    b.touchDown(down);
    EXPECT_EQ(b.isPressed(), c.pressed);
    b.touchUp(up);
    EXPECT_FALSE(b.isPressed()) << "a touch up always ends the press";
    EXPECT_EQ(b.getSelected(true), c.selected);
  }
}

TEST(selectButton, SelectionNeedsAPressAndIsConsumedOnce) {
  selectButton b = placed();
  ofTouchEventArgs inside = at(150, 220), outside = at(10, 10);
  b.touchUp(inside);
  EXPECT_FALSE(b.getSelected(true)) << "a release without a press";

  b.touchDown(inside);
  b.touchDown(outside);  // a second finger going down elsewhere leaves the press in place
  EXPECT_TRUE(b.isPressed());
  b.touchMoved(outside);  // moves do not cancel
  b.touchUp(inside);
  EXPECT_TRUE(b.getSelected(false));
  EXPECT_TRUE(b.getSelected(false)) << "a peek leaves the selection";
  EXPECT_TRUE(b.getSelected(true));
  EXPECT_FALSE(b.getSelected(true));

  b.touchDown(inside);
  b.touchUp(outside);
  b.touchUp(inside);
  EXPECT_FALSE(b.getSelected(true)) << "the first touch up ended the press";
}
