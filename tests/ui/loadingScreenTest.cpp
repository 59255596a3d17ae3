// The loading screen's spinner timing and its RETRY button, driven directly inside the running application.
#include <gtest/gtest.h>

#include "loadingScreen.h"
#include "uiTestSupport.h"
#include "zephlinController.h"

using uitest::FrozenClock;
using uitest::touch;

namespace {
struct LoadingScreenFixture : ::testing::Test {
  loadingScreen* screen = nullptr;
  zephlinController* controller = nullptr;

  void SetUp() override {
    uitest::runningApp();
    screen = loadingScreen::getInstance();
    controller = zephlinController::getInstance();
    controller->getViewChanged(true);
    screen->update(false);  // leave any error page from an earlier test
  }

  // Press and release at two points, as the application routes them.
  void pressRelease(float dx, float dy, float ux, float uy, int finger = 0) {
    ofTouchEventArgs down = touch(dx, dy, finger), up = touch(ux, uy, finger);
    screen->touchDown(down);
    screen->touchUp(up);
  }

  float retryCentreX() { return screen->getRetryButton().getX() + screen->getRetryButton().getWidth() / 2.f; }
  float retryCentreY() { return screen->getRetryButton().getY() + screen->getRetryButton().getHeight() / 2.f; }
};
}  // namespace

TEST_F(LoadingScreenFixture, SpinnerStepsOnlyAfterMoreThan100ms) {
  FrozenClock clock;
  clock.advance(1000);
  screen->update(false);  // steps and restarts the interval now
  const int start = screen->getLitSegment();

  clock.advance(100);
  screen->update(false);
  EXPECT_EQ(screen->getLitSegment(), start) << "exactly 100 ms";
  clock.advance(1);
  screen->update(false);
  EXPECT_EQ(screen->getLitSegment(), (start + 1) % 15) << "101 ms";
  screen->update(false);
  EXPECT_EQ(screen->getLitSegment(), (start + 1) % 15) << "the interval restarts at the step";

  clock.advance(5000);
  screen->update(false);
  EXPECT_EQ(screen->getLitSegment(), (start + 2) % 15) << "a long gap is still one step";
}

TEST_F(LoadingScreenFixture, SegmentAfter14Is0) {
  EXPECT_EQ(screen->getSegmentCount(), 15);
  FrozenClock clock;
  for (int i = 0; i < 15 && screen->getLitSegment() != 14; ++i) {
    clock.advance(101);
    screen->update(false);
  }
  ASSERT_EQ(screen->getLitSegment(), 14);
  clock.advance(101);
  screen->update(false);
  EXPECT_EQ(screen->getLitSegment(), 0);
}

TEST_F(LoadingScreenFixture, ErrorPageHoldsTheSpinnerWhichResumesWhereItStopped) {
  FrozenClock clock;
  clock.advance(1000);
  screen->update(false);
  const int before = screen->getLitSegment();

  for (int i = 0; i < 5; ++i) {
    clock.advance(200);
    screen->update(true);
    EXPECT_TRUE(screen->isShowingError());
    EXPECT_EQ(screen->getLitSegment(), before) << "no move while the error page shows";
  }
  screen->update(false);
  EXPECT_FALSE(screen->isShowingError()) << "the loader cleared its error";
  EXPECT_EQ(screen->getLitSegment(), (before + 1) % 15) << "continues from the same segment, not from 0";
  EXPECT_FALSE(controller->getViewChanged(false)) << "clearing the error is not a retry";
}

TEST_F(LoadingScreenFixture, RetryReleasedOnTheButtonReloadsOnce) {
  screen->update(true);
  pressRelease(retryCentreX(), retryCentreY(), retryCentreX(), retryCentreY());
  screen->update(true);
  EXPECT_FALSE(screen->isShowingError()) << "the page drops on the frame RETRY is consumed";
  EXPECT_TRUE(controller->getViewChanged(true)) << "the current view is requested again";
  EXPECT_FALSE(controller->isGoingBackwards()) << "a reload, not a step back";

  screen->update(true);
  EXPECT_TRUE(screen->isShowingError()) << "the error came back";
  EXPECT_FALSE(controller->getViewChanged(false)) << "one press, one reload";
}

TEST_F(LoadingScreenFixture, RetryIgnoresReleasesOffTheButtonAndTouchesOnTheSpinner) {
  selectButton& b = screen->getRetryButton();
  screen->update(true);
  // Pressed in the slop, released where it went down: off the button itself.
  pressRelease(b.getX() - 3, retryCentreY(), b.getX() - 3, retryCentreY());
  // Pressed on the button, released below it.
  pressRelease(retryCentreX(), retryCentreY(), retryCentreX(), b.getY() + b.getHeight() + 20.f);
  screen->update(true);
  EXPECT_FALSE(controller->getViewChanged(false));
  EXPECT_TRUE(screen->isShowingError());

  // While the spinner shows, a complete press on the button, of any finger, leaves nothing behind.
  screen->update(false);
  pressRelease(retryCentreX(), retryCentreY(), retryCentreX(), retryCentreY());
  pressRelease(retryCentreX(), retryCentreY(), retryCentreX(), retryCentreY(), 1);
  EXPECT_FALSE(b.isPressed());
  screen->update(true);
  EXPECT_FALSE(controller->getViewChanged(false));

  // A press that began on the spinner and is released on the error page does not count either.
  screen->update(false);
  ofTouchEventArgs down = touch(retryCentreX(), retryCentreY());
  screen->touchDown(down);
  screen->update(true);
  screen->touchUp(down);
  screen->update(true);
  EXPECT_FALSE(controller->getViewChanged(false));
}

TEST_F(LoadingScreenFixture, RetryButtonIsCentredBelowTheMiddle) {
  selectButton& b = screen->getRetryButton();
  EXPECT_EQ(b.getLabel(), "RETRY");
  EXPECT_EQ(b.getY(), 768 / 2 + 75);
  EXPECT_LE(std::abs(b.getX() + b.getWidth() / 2 - 512), 1);
  EXPECT_GE(b.getWidth(), 20);
}
