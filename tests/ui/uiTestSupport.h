// Shared by the screen tests: the running application, a clock the tests set, and touch records.
#pragma once
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "AppHarness.h"
#include "ofEvents.h"
#include "ofUtils.h"

namespace uitest {

// Starts the application once per process and lets its deferred start-up run.
inline AppHarness& runningApp() {
  static AppHarness* harness = nullptr;
  if (!harness) {
    harness = &AppHarness::start();
    harness->frames(1);
  }
  return *harness;
}

inline ofTouchEventArgs touch(float x, float y, int id = 0) {
  ofTouchEventArgs t;
  t.id = id;
  t.x = x;
  t.y = y;
  return t;
}

inline bool fileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

inline bool haveData(const std::string& relative) { return fileExists(projectRoot() + "/bin/data/" + relative); }

// Holds the kit's elapsed time at a chosen number of milliseconds while it lives.
class FrozenClock {
 public:
  FrozenClock() {
    const uint64_t elapsed = ofGetElapsedTimeMicros();
    base = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count()) -
           elapsed;
    ms = elapsed / 1000;
    ofSetClockSource([this] { return base + ms * 1000; });
  }
  ~FrozenClock() { ofSetClockSource({}); }
  void set(uint64_t millis) { ms = millis; }
  void advance(uint64_t millis) { ms += millis; }
  uint64_t now() const { return ms; }

 private:
  uint64_t base = 0;  // the counter's start on the monotonic clock
  uint64_t ms = 0;
};

}  // namespace uitest
