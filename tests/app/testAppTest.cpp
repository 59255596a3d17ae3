// The application object as the window drives it: real frames, real SDL events, pixels read back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "AppHarness.h"
#include "baseView.h"
#include "imageManager.h"
#include "ofUtils.h"
#include "testApp.h"
#include "zephlinController.h"

namespace {
// Counts every call of each baseView hook, so tests can tell which of the four views the
// application drives, and how often.
struct RecordingView : baseView {
  int activated = 0, deactivated = 0, updated = 0, drawn = 0;
  int downs = 0, moves = 0, ups = 0, doubleTaps = 0;
  void activate() override { ++activated; }
  void deactivate() override { ++deactivated; }
  void update() override { ++updated; }
  void draw() override { ++drawn; }
  void touchDown(ofTouchEventArgs&) override { ++downs; }
  void touchMoved(ofTouchEventArgs&) override { ++moves; }
  void touchUp(ofTouchEventArgs&) override { ++ups; }
  void touchDoubleTap(ofTouchEventArgs&) override { ++doubleTaps; }
};

// The harness hands back the application as its base type. The tests need testApp's own members.
testApp* app() { return static_cast<testApp*>(AppHarness::get().app()); }

// Runs start-up, puts recording views in place of the four views and settles the pending sub-view change,
// which the real views consume only once their data has loaded.
RecordingView* startWithRecordingViews(RecordingView* views) {
  AppHarness& h = AppHarness::start();
  // Two frames come before the swap so that start-up and its view creation are done before the
  // views are replaced.
  h.frames(2);
  // Slots 0 to 3 are the four views created by init; the stack array must outlive every frame that
  // uses them.
  for (int i = 0; i < 4; ++i) app()->replaceViewForTesting(i, &views[i]);
  // Start-up leaves a sub-view change pending that no recording view clears, and while it is
  // pending touches go to the loading screen.
  zephlinController::getInstance()->getSubViewChanged(true);
  h.frames(1);
  // View 0 is the current view after init (InitCreatesFourViewsAndSelectsTeams), so its recorder
  // is the one receiving input.
  return &views[0];
}

bool fileExists(const std::string& path) {
  struct stat st;
  // stat returns 0 only when the path resolves.
  return stat(path.c_str(), &st) == 0;
}
}  // namespace

TEST(testApp, FirstThreeFramesShowOnlyTheBackgroundColour) {
  AppHarness& h = AppHarness::start();
  for (int frame = 0; frame < 3; ++frame) {
    h.frames(1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    // The whole 1024x768 window must be one value with tolerance 0, and the centre pixel must be
    // opaque black.
    EXPECT_TRUE(h.frame().uniform(0, 0, 1024, 768, 0));
    EXPECT_TRUE(h.frame().at(512, 384).near({0, 0, 0, 255}, 0));
  }
  EXPECT_TRUE(app()->isInitialized());
  h.frames(1);
  h.saveFrame("testApp-frame3");
  // Without the picture, frame 3 could also be uniform, so the last check would say nothing.
  if (!fileExists(projectRoot() + "/bin/data/images/bg.png")) GTEST_SKIP() << "no background picture built";
  EXPECT_FALSE(h.frame().uniform(0, 0, 1024, 768, 0)) << "frame 3 is the first whose drawing shows";
}

TEST(testApp, InitCreatesFourViewsAndSelectsTeams) {
  AppHarness& h = AppHarness::start();
  h.frames(1);
  ASSERT_TRUE(app()->isInitialized());
  EXPECT_EQ(app()->getViews().size(), 4u);
  EXPECT_EQ(zephlinController::getInstance()->getCurView(), 0);
  EXPECT_FALSE(zephlinController::getInstance()->getViewChanged(false)) << "init's update consumes the change";
}

TEST(testApp, FingerZeroReachesTheCurrentView) {
  RecordingView views[4];
  RecordingView* v = startWithRecordingViews(views);
  AppHarness& h = AppHarness::get();
  h.press(500, 400);
  h.move(510, 400);
  h.release(510, 400);
  h.frames(1);
  EXPECT_EQ(v->downs, 1);
  EXPECT_EQ(v->moves, 1);
  EXPECT_EQ(v->ups, 1);
}

TEST(testApp, TouchesThatNeverReachAView) {
  RecordingView views[4];
  RecordingView* v = startWithRecordingViews(views);
  AppHarness& h = AppHarness::get();
  zephlinController* c = zephlinController::getInstance();

  // Finger 1, the right button (3), the wheel (4) and a move with no button held all stop before
  // the view, so every counter stays 0.
  h.press(500, 400, 1);  // another finger
  h.release(500, 400, 1);
  h.press(500, 400, 0, 3);  // right button
  h.release(500, 400, 0, 3);
  h.press(500, 400, 0, 4);     // wheel
  h.move(520, 400, 0, false);  // hovering, no button held
  h.frames(1);
  EXPECT_EQ(v->downs + v->moves + v->ups, 0);

  // The pending sub-view flag is consumed afterwards so the menu check below sees only the menu's
  // effect.
  c->setSubView(1);  // pending sub-view change: the loading screen takes the touch
  h.press(500, 400);
  h.release(500, 400);
  h.frames(1);
  EXPECT_EQ(v->downs + v->ups, 0);
  c->getSubViewChanged(true);

  // With the menu shown, a tap goes no further than the menu. The menu is hidden again so the
  // singleton leaves this test clean.
  c->showMainMenu();
  h.press(500, 400);
  h.release(500, 400);
  h.frames(1);
  EXPECT_EQ(v->downs + v->ups, 0);
  c->hideMainMenu();
}

TEST(testApp, DoubleTapReachesOnlyTheViewWithTheMenuHidden) {
  RecordingView views[4];
  RecordingView* v = startWithRecordingViews(views);
  AppHarness& h = AppHarness::get();
  // The window's last tap starts at 0 ms, so a first tap within 500 ms of start would pair with it.
  ofSleepMillis(600);
  // Two press/release pairs with no frame between them fall well inside the 500 ms pairing window,
  // giving exactly one double tap.
  h.press(300, 300);
  h.release(300, 300);
  h.press(300, 300);
  h.release(300, 300);
  h.frames(1);
  EXPECT_EQ(v->doubleTaps, 1);

  // Same two taps with the menu shown: the count stays at the 1 from before.
  zephlinController::getInstance()->showMainMenu();
  h.press(300, 300);
  h.release(300, 300);
  h.press(300, 300);
  h.release(300, 300);
  h.frames(1);
  EXPECT_EQ(v->doubleTaps, 1);
}

TEST(testApp, ViewChangeDeactivatesAllThenActivatesTheNewView) {
  RecordingView views[4];
  startWithRecordingViews(views);
  AppHarness& h = AppHarness::get();
  // Resets the counters so that only the switch caused by the request below is counted.
  for (RecordingView& view : views) view = RecordingView();
  zephlinController::getInstance()->setViewSeasons("BOS");
  h.frames(1);  // draws with the change pending, then the update switches
  // Every one of the four views is deactivated once, and then only view 1 (seasons) is activated
  // and updated in that frame.
  for (RecordingView& view : views) EXPECT_EQ(view.deactivated, 1);
  EXPECT_EQ(views[1].activated, 1);
  EXPECT_EQ(views[0].activated, 0);
  EXPECT_EQ(views[1].updated, 1);
  EXPECT_EQ(views[0].drawn + views[1].drawn, 0) << "a frame drawn with a change pending shows no view";
  h.frames(1);
  EXPECT_EQ(views[1].drawn, 1);
}

TEST(testApp, MenuFreezesTheCurrentView) {
  RecordingView views[4];
  RecordingView* v = startWithRecordingViews(views);
  AppHarness& h = AppHarness::get();
  zephlinController::getInstance()->showMainMenu();
  // Baselines taken after start-up, so only the frames below are compared.
  int updated = v->updated, drawn = v->drawn;
  h.frames(3);
  EXPECT_EQ(v->updated, updated);
  EXPECT_EQ(v->drawn, drawn);
  zephlinController::getInstance()->hideMainMenu();
  h.frames(1);
  // One frame with the menu hidden adds exactly one update and one draw.
  EXPECT_EQ(v->updated, updated + 1);
  EXPECT_EQ(v->drawn, drawn + 1);
}

TEST(testAppDeathTest, EscapeEndsWithStatusZero) {
  // The threadsafe style runs the statement in a fresh run of the test binary, so the window and
  // threads of the parent are not shared with the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends with status 7 if the escape key does not end the program within that frame, so
  // only a real exit with 0 passes.
  EXPECT_EXIT(
      {
        AppHarness& h = AppHarness::start();
        h.frames(2);
        // The helper thread is still decoding when the program ends: the exit must wait for it.
        imageManager::decodeDeeperSetsAhead();
        h.key(27);
        h.frames(1);
        std::fprintf(stderr, "still running\n");
        std::_Exit(7);
      },
      testing::ExitedWithCode(0), "");
}

// An unknown SDL video driver makes the video mode fail; start-up must then exit with 2 and print
// the message on stderr.
TEST(testAppDeathTest, VideoModeThatCannotBeSetGivesStatusTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        AppHarness::start();
        std::_Exit(7);
      },
      testing::ExitedWithCode(2), "Couldn't set 1024x768 OpenGL video mode: ");
}
