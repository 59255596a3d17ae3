// The window's event handling, double taps, pacing and frame-rate estimate, without opening a surface.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "ofEvents.h"
#include "ofUtils.h"
#include "ofxWebOSAppWindow.h"
#include "ofxWebOSWindowState.h"

namespace {
// The fake microsecond clock behind ofGetElapsedTimef and the tap timing, installed in SetUp.
uint64_t gMicros = 0;
// Returned as the window's tick count, which pace measures frames against.
Uint32 gTicks = 0;
// Each requested sleep is recorded here instead of slept.
std::vector<Uint32> gDelays;

std::deque<SDL_Event> gEvents;
int gSwaps = 0;

Uint32 fakeTicks() { return gTicks; }
void fakeDelay(Uint32 ms) { gDelays.push_back(ms); }
// Hands out queued events one at a time and returns 0 when none are left, as SDL_PollEvent does.
int fakePoll(SDL_Event* e) {
  if (gEvents.empty()) return 0;
  *e = gEvents.front();
  gEvents.pop_front();
  return 1;
}
void fakeSwap() { ++gSwaps; }

// Logs each touch as its kind and finger id; cancellations are ignored.
struct Recorder {
  std::vector<std::string> log;
  void touchDown(ofTouchEventArgs& t) { log.push_back("down" + std::to_string(t.id)); }
  void touchMoved(ofTouchEventArgs& t) { log.push_back("move" + std::to_string(t.id)); }
  void touchUp(ofTouchEventArgs& t) { log.push_back("up" + std::to_string(t.id)); }
  void touchDoubleTap(ofTouchEventArgs& t) { log.push_back("double" + std::to_string(t.id)); }
  void touchCancelled(ofTouchEventArgs&) {}
};

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // The clock is zeroed while the elapsed counter is reset so that elapsed time equals gMicros
    // from here on.
    ofSetClockSource([] { return gMicros; });
    gMicros = 0;
    ofResetElapsedTimeCounter();
    gMicros = 10'000'000;  // start well past the first double-tap window
    // ofxWebOSWindow() is the window state shared by the whole process; its SDL hooks are swapped
    // for the fakes before the window is made.
    ofxWebOSWindow().getTicks = fakeTicks;
    ofxWebOSWindow().delay = fakeDelay;
    ofxWebOSWindow().pollEvent = fakePoll;
    ofxWebOSWindow().swapBuffers = fakeSwap;
    window = std::make_unique<ofxWebOSAppWindow>();
    // Set after construction: touches before the first frame are dropped, as a later test shows.
    ofxWebOSWindow().nFrameCount = 1;
    gDelays.clear();
    ofRegisterTouchEvents(&recorder);
  }
  void TearDown() override {
    // Unregistered before the recorder is destroyed, and the real clock is restored.
    ofUnregisterTouchEvents(&recorder);
    ofSetClockSource(nullptr);
  }

  // which becomes the finger id; coordinates go through SDL's Uint16 fields.
  void button(Uint8 type, int which, int x = 10, int y = 20, Uint8 b = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = static_cast<Uint8>(which);
    e.button.button = b;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    window->handleEvent(e);
  }
  void upAt(int millis, int which = 0) {
    gMicros = 10'000'000 + static_cast<uint64_t>(millis) * 1000;
    button(SDL_MOUSEBUTTONUP, which);
  }

  std::unique_ptr<ofxWebOSAppWindow> window;
  Recorder recorder;
};
}  // namespace

// Two finger-0 releases less than 500 ms apart make a double tap, and exactly 500 does not. After
// a pair the next tap starts a new one, so three taps give one double and four give two. Releases
// of finger 1 neither pair nor break a finger-0 pair.
TEST_F(WindowTest, DoubleTapTiming) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> ups;  // (ms, finger)
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"499 ms apart", {{0, 0}, {499, 0}}, {"up0", "up0", "double0"}},
      {"500 ms apart", {{0, 0}, {500, 0}}, {"up0", "up0"}},
      {"three quick taps give one", {{0, 0}, {100, 0}, {200, 0}}, {"up0", "up0", "double0", "up0"}},
      {"four quick taps give two",
       {{0, 0}, {100, 0}, {200, 0}, {300, 0}},
       {"up0", "up0", "double0", "up0", "up0", "double0"}},
      {"finger 1 between does not break the pair", {{0, 0}, {100, 1}, {200, 0}}, {"up0", "up1", "up0", "double0"}},
      {"finger 1 is never a double tap", {{0, 1}, {100, 1}}, {"up1", "up1"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The last tap time is cleared and the clock jumps 5 s, so no tap from the previous case can
    // pair.
    ofxWebOSWindow().lastTapTime = 0;
    recorder.log.clear();
    // Each case starts a fresh stretch of time so that no earlier tap is within reach.
    gMicros += 5'000'000;
    uint64_t base = gMicros;
    for (auto [ms, finger] : tc.ups) {
      // Each release lands at base plus its offset, e.g. 499 ms is base + 499000 µs.
      gMicros = base + static_cast<uint64_t>(ms) * 1000;
      button(SDL_MOUSEBUTTONUP, finger);
    }
    EXPECT_EQ(recorder.log, tc.expected);
  }
}

TEST_F(WindowTest, TouchesBeforeTheFirstFrameAreDropped) {
  // A frame count of 0 means no frame has run yet.
  ofxWebOSWindow().nFrameCount = 0;
  button(SDL_MOUSEBUTTONDOWN, 0);
  button(SDL_MOUSEBUTTONUP, 0);
  EXPECT_TRUE(recorder.log.empty());
}

TEST_F(WindowTest, OnlyTheLeftButtonAndHeldMotionAreTouches) {
  // Right and wheel buttons produce no touch.
  button(SDL_MOUSEBUTTONDOWN, 0, 1, 1, SDL_BUTTON_RIGHT);
  button(SDL_MOUSEBUTTONDOWN, 0, 1, 1, SDL_BUTTON_WHEELUP);
  button(SDL_MOUSEBUTTONUP, 0, 1, 1, SDL_BUTTON_WHEELDOWN);
  SDL_Event hover{};
  hover.type = SDL_MOUSEMOTION;
  // Motion with no button held is hover and is ignored.
  hover.motion.state = 0;
  window->handleEvent(hover);
  EXPECT_TRUE(recorder.log.empty());
  SDL_Event drag = hover;
  drag.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
  // Held motion becomes touchMoved with which as the finger id.
  drag.motion.which = 2;
  window->handleEvent(drag);
  EXPECT_EQ(recorder.log, std::vector<std::string>{"move2"});
}

TEST_F(WindowTest, TouchRecordCarriesFingerAndPosition) {
  float x = 0, y = 0;
  int id = -1;
  struct Probe {
    float *x, *y;
    int* id;
    void touchDown(ofTouchEventArgs& t) {
      *x = t.x;
      *y = t.y;
      *id = t.id;
    }
  } probe{&x, &y, &id};
  ofAddListener(ofEvents().touchDown, &probe, &Probe::touchDown);
  // The last pixel of a 1024x768 screen, carried without change.
  button(SDL_MOUSEBUTTONDOWN, 1, 1023, 767);
  ofRemoveListener(ofEvents().touchDown, &probe, &Probe::touchDown);
  EXPECT_EQ(id, 1);
  EXPECT_FLOAT_EQ(x, 1023.f);
  EXPECT_FLOAT_EQ(y, 767.f);
}

// The budget is 1000/fps truncated, so 60 gives 16 and 30 gives 33, and the sleep is the budget
// minus the elapsed time, floored at 0: 16-4 = 12, 33-3 = 30, 16-40 gives 0. Rate 0 asks for no
// sleep.
TEST_F(WindowTest, PacingTable) {
  struct Case {
    const char* name;
    float fps;
    int frameMillis;  // time since the previous pacing point
    std::vector<Uint32> delays;
  };
  const std::vector<Case> cases = {
      {"60 fps budget is 16 ms", 60, 4, {12}},
      {"budget met exactly sleeps 0", 60, 16, {0}},
      {"overrun sleeps 0, never negative", 60, 40, {0}},
      {"30 fps budget is 33 ms", 30, 3, {30}},
      {"rate 0 turns pacing off", 0, 4, {}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Each case starts from 60, whatever the case before left.
    window->setFrameRate(60);
    window->setFrameRate(tc.fps);
    gDelays.clear();
    // The elapsed time seen by pace is gTicks minus prevMillis, i.e. frameMillis.
    ofxWebOSWindow().prevMillis = 1000;
    gTicks = 1000 + tc.frameMillis;
    window->pace();
    EXPECT_EQ(gDelays, tc.delays);
  }
  window->setFrameRate(60);
  EXPECT_EQ(ofxWebOSWindow().millisForFrame, 16);
  window->setFrameRate(0);
  // Rate 0 stops pacing but the reported rate stays at 60.
  EXPECT_FLOAT_EQ(window->getFrameRate(), 60.f) << "turning pacing off leaves the rate";
  // Before the first frame pace asks for no sleep even with a rate set.
  ofxWebOSWindow().nFrameCount = 0;
  window->setFrameRate(60);
  gDelays.clear();
  window->pace();
  EXPECT_TRUE(gDelays.empty()) << "no pacing before the first frame";
}

TEST_F(WindowTest, FrameRateEstimate) {
  ofxWebOSWindowState& s = ofxWebOSWindow();
  // Elapsed time 0.02 s gives fps = 1/0.02 = 50, and the smoothed rate 0.9 × 60 + 0.1 × 50 = 59.
  s.timeThen = ofGetElapsedTimef();
  s.frameRate = 60.f;
  gMicros += 20'000;  // a 20 ms frame
  window->estimateFrameRate();
  EXPECT_NEAR(s.fps, 50.0, 0.01);
  EXPECT_NEAR(s.frameRate, 0.9 * 60 + 0.1 * 50, 0.01);

  float before = s.frameRate;
  double fpsBefore = s.fps;
  // With no elapsed time both values stay as they were.
  window->estimateFrameRate();  // no time passed
  EXPECT_EQ(s.frameRate, before);
  EXPECT_EQ(s.fps, fpsBefore);
}

TEST_F(WindowTest, AHiddenWindowRestsAndDrawsAgainWhenShown) {
  // Losing only input or mouse focus keeps drawing; losing SDL_APPACTIVE hides the window, focus
  // coming back alone does not show it, and regaining SDL_APPACTIVE does.
  auto active = [](Uint8 state, Uint8 gain) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.state = state;
    e.active.gain = gain;
    return e;
  };
  struct Pass {
    const char* name;
    std::vector<SDL_Event> events;
    bool draws;
  };
  // One window through a life: every pass that draws nothing must sleep, or the loop spins a core.
  const std::vector<Pass> passes = {
      {"shown", {}, true},
      {"focus lost is still shown", {active(SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS, 0)}, true},
      {"hidden", {active(SDL_APPACTIVE | SDL_APPINPUTFOCUS, 0)}, false},
      {"still hidden", {}, false},
      {"focus back while hidden", {active(SDL_APPINPUTFOCUS, 1)}, false},
      {"shown again", {active(SDL_APPACTIVE, 1)}, true},
  };
  window->disableSetupScreen();
  // Pacing off, so the only delay a pass records is the rest of a hidden window.
  window->setFrameRate(0);
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    // Queued for fakePoll; one pass must take them all.
    gEvents.assign(pass.events.begin(), pass.events.end());
    gDelays.clear();
    gSwaps = 0;
    window->runOnePass();
    EXPECT_TRUE(gEvents.empty()) << "every waiting event is taken";
    // A drawing pass swaps exactly once, a hidden pass never.
    EXPECT_EQ(gSwaps, pass.draws ? 1 : 0);
    if (!pass.draws) {
      ASSERT_EQ(gDelays.size(), 1u);
      EXPECT_GE(gDelays[0], 20u) << "a rest long enough to leave the core idle";
      EXPECT_LE(gDelays[0], 100u) << "short enough that a quit or a map is seen at once";
    }
  }
}
