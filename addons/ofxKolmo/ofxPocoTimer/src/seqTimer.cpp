#include "seqTimer.h"

seqTimer::seqTimer() { stopwatch.start(); }

void seqTimer::onTimer(Poco::Timer&) {
  // Converted to float before dividing, so all three values coarsen together as the run goes on.
  const Poco::Timestamp::TimeDiff whole = stopwatch.elapsed();
  float micros = static_cast<float>(whole);
  float millis = micros / 1000.0f;
  float seconds = millis / 1000.0f;
  elapsedMicros.store(micros, std::memory_order_relaxed);
  elapsedMillis.store(millis, std::memory_order_relaxed);
  elapsedSeconds.store(seconds, std::memory_order_relaxed);
  elapsedWholeMillis.store(static_cast<int64_t>(whole / 1000), std::memory_order_relaxed);
}
