// The timer thread's side of the sequence timer: every tick publishes the time elapsed since the
// stopwatch started, in micro-, milli- and seconds, each as one atomic float for lock-free readers.
#pragma once
#include <Poco/Stopwatch.h>
#include <Poco/Timer.h>

#include <atomic>
#include <cstdint>

class seqTimer {
 public:
  seqTimer();
  // The periodic callback (timer thread only): one clock read, two divisions, three relaxed stores.
  void onTimer(Poco::Timer& timer);

 protected:
  static_assert(std::atomic<float>::is_always_lock_free, "the published times must be lock-free atomics");
  std::atomic<float> elapsedSeconds{0.0f};
  std::atomic<float> elapsedMillis{0.0f};
  std::atomic<float> elapsedMicros{0.0f};
  // The same milliseconds as a whole 64-bit count, for readers that keep time past 2^24 ms (4.7 hours), where
  // the float's step grows beyond a millisecond, and past 2^31 ms, where it no longer fits an int.
  static_assert(std::atomic<int64_t>::is_always_lock_free, "the published times must be lock-free atomics");
  std::atomic<int64_t> elapsedWholeMillis{0};
  Poco::Stopwatch stopwatch;
};
