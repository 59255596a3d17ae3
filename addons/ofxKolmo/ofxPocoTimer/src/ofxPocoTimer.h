// The sequence timer that paces the replay: a 10 ms timer thread of highest priority keeps the time since
// creation current; the main thread reads it with plain getters that never block.
#pragma once
#include <Poco/Timer.h>

#include "seqTimer.h"

class ofxPocoTimer : public seqTimer {
 public:
  static const long kPeriodMillis = 10;

  // Starts the stopwatch and the timer thread; the first tick runs at once.
  ofxPocoTimer();
  ofxPocoTimer(const ofxPocoTimer&) = delete;
  ofxPocoTimer& operator=(const ofxPocoTimer&) = delete;
  // The program never destroys its timer; this waits for a running tick to finish, then stops the thread.
  ~ofxPocoTimer();

  // Each is a complete reading of one tick; two getters may come from neighbouring ticks.
  float getElapsedTimef() const { return elapsedSeconds.load(std::memory_order_relaxed); }
  float getElapsedTimeMillis() const { return elapsedMillis.load(std::memory_order_relaxed); }
  float getElapsedTimeMicros() const { return elapsedMicros.load(std::memory_order_relaxed); }
  // Whole milliseconds in 64 bits: exact for the life of the program.
  int64_t getElapsedTimeMillis64() const { return elapsedWholeMillis.load(std::memory_order_relaxed); }

 private:
  Poco::Timer* timer;
};
