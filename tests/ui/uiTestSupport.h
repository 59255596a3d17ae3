// Shared by the screen tests: the running application, a clock the tests set, and touch records.
#pragma once
#include <sys/stat.h>

#include <algorithm>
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
    // Never behind an earlier frozen clock of this process: what it stamped must not lie in the future.
    ms = std::max<uint64_t>(elapsed / 1000, latest());
    ofSetClockSource([this] { return base + ms * 1000; });
  }
  ~FrozenClock() {
    latest() = ms;
    ofSetClockSource({});
  }
  void set(uint64_t millis) { ms = millis; }
  void advance(uint64_t millis) { ms += millis; }
  uint64_t now() const { return ms; }

 private:
  static uint64_t& latest() {
    static uint64_t value = 0;
    return value;
  }
  uint64_t base = 0;  // the counter's start on the monotonic clock
  uint64_t ms = 0;
};

}  // namespace uitest
