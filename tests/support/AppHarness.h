// Runs the real application in this process, headless (SDL's offscreen driver), one real frame at a time:
// real SDL events go in through SDL's queue, the presented frame comes out as pixels.
// The window and the application are process-wide, so there is one harness per test process.
#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "Pixels.h"

class ofBaseApp;
class viewMenu;

class AppHarness {
 public:
  // Opens the 1024x768 window and starts the app (its setup and first update) in a data folder of the
  // process's own that links to everything bin/data holds but keeps its downloads to itself. The harness owns the app. Pacing sleeps are skipped unless realTime.
  static AppHarness& start(ofBaseApp* app = nullptr, bool realTime = false);
  static AppHarness& get();

  // Runs n passes of the window's loop: events, draw, swap, pace, update.
  void frames(int n);
  // Runs frames until the predicate holds or the limit passes; returns whether it held.
  bool framesUntil(const std::function<bool()>& done, int maxFrames);
  int frameCount() const;
  // When the most recent frame was presented: where a benchmark stops its clock on a drawn frame.
  std::chrono::steady_clock::time_point lastSwap() const;

  // Real SDL events, queued for the next pass. which is the finger (device index).
  void press(int x, int y, int which = 0, int button = 1);
  void move(int x, int y, int which = 0, bool held = true);
  void release(int x, int y, int which = 0, int button = 1);
  void tap(int x, int y, int which = 0);
  void drag(int x0, int y0, int x1, int y1, int steps = 8);
  void key(int sym);
  // The kit's clock is the real one plus the time skipped, so that a test can space its taps (two within
  // the double-tap interval make a double tap) or run out a tween without waiting; start() installs it.
  void skipTime(int millis);
  // A tap that cannot pair with the one before it into a double tap.
  void tapAlone(int x, int y);
  // Two taps alone that make a double tap however slow the frames are: the clock holds still between them.
  void doubleTap(int x, int y);
  // Taps the middle of the view menu's icon id alone and runs settle frames; true when that sub-view shows.
  bool showSubView(viewMenu& menu, int id, int settle = 30);

  // The frame most recently presented (captured at the swap).
  const Pixels& frame() const;
  // Reading every frame back costs more than drawing it; a benchmark turns it off.
  void setCapture(bool on);
  Pixels grabNow() const;
  // Saves the last frame under artifacts/<name>.png (the folder CI keeps).
  std::string saveFrame(const std::string& name) const;

  ofBaseApp* app() const;

 private:
  AppHarness() = default;
};

// The project's own folders, found from this source file at build time.
std::string projectRoot();
std::string artifactsDir();
