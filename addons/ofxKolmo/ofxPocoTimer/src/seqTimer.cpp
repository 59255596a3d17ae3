#include "seqTimer.h"

seqTimer::seqTimer() { stopwatch.start(); }

void seqTimer::onTimer(Poco::Timer&) {
  // Converted to float before dividing, so all three values coarsen together as the run goes on.
  float micros = static_cast<float>(stopwatch.elapsed());
  float millis = micros / 1000.0f;
  float seconds = millis / 1000.0f;
  elapsedMicros.store(micros, std::memory_order_relaxed);
  elapsedMillis.store(millis, std::memory_order_relaxed);
  elapsedSeconds.store(seconds, std::memory_order_relaxed);
}
