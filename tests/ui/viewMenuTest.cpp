// The view menu's row layout, its hit rectangles, what a release selects and how the icons are tinted.
#include <gtest/gtest.h>

#include "ofGraphics.h"
#include "ofxKolmoImageTexture.h"
#include "viewMenu.h"
#include "zephlinController.h"

namespace {
// Only x and y are set; every other field of the touch keeps its default.
ofTouchEventArgs at(float x, float y) {
  ofTouchEventArgs t;
  t.x = x;
  t.y = y;
  return t;
}

// Three 60 x 40 icons: hit rectangles 70 x 50, a row 210 wide centred on 512, so the icons stand at
// x 407, 477 and 547, y 650, and their hit rectangles start 10 px up and left of that.
struct ViewMenuFixture : ::testing::Test {
  // Only the sizes are set: layout and hit testing read width and height, not pixels.
  ofxKolmoImageTexture icons[3];
  viewMenu menu;
  zephlinController* controller = zephlinController::getInstance();

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      icons[i].width = 60;
      icons[i].height = 40;
      menu.addButton(icons[i], i);
    }
    // Reading the flag with true clears any pending change, so gesture() reports only requests
    // made by its own touches.
    controller->setSubView(0);
    controller->getSubViewChanged(true);
  }

  // Returns the sub-view requested by the gesture, or -1 when none was.
  int gesture(std::initializer_list<ofTouchEventArgs> points) {
    std::vector<ofTouchEventArgs> p(points);
    menu.touchDown(p.front());
    // The first point is the press and the last the release; anything between is a move, so a
    // two-point list has none.
    for (size_t i = 1; i + 1 < p.size(); ++i) menu.touchMoved(p[i]);
    menu.touchUp(p.back());
    return controller->getSubViewChanged(true) ? controller->getSubView() : -1;
  }
};
}  // namespace

TEST_F(ViewMenuFixture, RowIsCentredWithIconsAHitWidthApart) {
  EXPECT_EQ(menu.getWidth(), 210);
  EXPECT_EQ(menu.getX(), 407);
  EXPECT_EQ(menu.getY(), 650);
  const float xs[] = {407, 477, 547};
  for (int i = 0; i < 3; ++i) {
    viewMenuButton& b = menu.getButtons()[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(b.getPos(), ofPoint(xs[i], 650, 0));
    ofRectangle r = b.getRect();
    // The row spans x 397 to 607: 512 minus half of 210 gives 407 for the first icon, and its hit
    // rectangle begins 10 px left of that.
    EXPECT_FLOAT_EQ(r.x, xs[i] - 10);
    EXPECT_FLOAT_EQ(r.y, 640);
    EXPECT_FLOAT_EQ(r.width, 70);
    EXPECT_FLOAT_EQ(r.height, 50);
  }
  // Neighbours meet edge to edge.
  EXPECT_FLOAT_EQ(menu.getButtons()[0].getRect().x + 70, menu.getButtons()[1].getRect().x);
}

TEST_F(ViewMenuFixture, ReleaseAfterPressSelectsTheIconsSubView) {
  struct Case {
    const char* what;
    float x, y;
    int expected;
  } cases[] = {
      {"first icon's image", 430, 670, 0},
      {"its left margin", 400, 670, 0},
      {"second icon", 500, 645, 1},
      {"third icon's right edge inside", 606.5f, 689, 2},
      {"the edge between two icons", 467, 670, -1},
      {"the top edge", 430, 640, -1},
      {"the bottom edge", 430, 690, -1},
      {"below the icons", 430, 700, -1},
      {"left of the row", 396, 670, -1},
      {"right of the row", 607, 670, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Press and release at one point. Hit rectangles exclude their edges: x 467 ends the first
    // (397 to 467) and begins the second, and selects neither.
    EXPECT_EQ(gesture({at(c.x, c.y), at(c.x, c.y)}), c.expected);
  }
}

TEST_F(ViewMenuFixture, MovesCancelButNeverRenewAPress) {
  // Once the press survives the moves, where the release lands does not matter.
  EXPECT_EQ(gesture({at(500, 670), at(520, 675), at(900, 100)}), 1) << "moving within the icon, released far away";
  // At x 560 the touch is over the third icon's rectangle (537 to 607), which cancels the press on
  // the second.
  EXPECT_EQ(gesture({at(500, 670), at(560, 670), at(500, 670), at(500, 670)}), -1) << "slid off and back on";
  EXPECT_EQ(gesture({at(100, 100), at(500, 670), at(500, 670)}), -1) << "slid onto an icon";
  // Selecting the sub-view already shown still counts as a change.
  EXPECT_EQ(gesture({at(430, 670), at(430, 670)}), 0) << "the current sub-view is requested again";
}

TEST_F(ViewMenuFixture, CurrentIconIsBrighterThanTheOthers) {
  controller->setSubView(1);
  auto alphaAfterDraw = [&](int i) {
    // The sentinel alpha of 4 shows that the value read back was set by draw().
    ofSetColor(1, 2, 3, 4);
    menu.getButtons()[i].draw();
    return ofGetCurrentColor()[3];
  };
  // Icons other than the current one are drawn at alpha 100, the current one at 200.
  EXPECT_EQ(alphaAfterDraw(0), 100);
  EXPECT_EQ(alphaAfterDraw(1), 200);
  EXPECT_EQ(alphaAfterDraw(2), 100);

  ofTouchEventArgs onFirst = at(430, 670);
  menu.touchDown(onFirst);
  EXPECT_EQ(alphaAfterDraw(0), 255) << "a pressed icon shows lit, whatever was drawn before it";
  ofTouchEventArgs onSecond = at(500, 670);
  menu.touchDown(onSecond);
  EXPECT_EQ(alphaAfterDraw(1), 200) << "the current icon keeps its tint while pressed";
}
