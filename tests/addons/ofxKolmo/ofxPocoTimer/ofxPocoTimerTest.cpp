// The sequence timer: it publishes growing times about every 10 ms, and readers on other threads only
// ever see whole values (run under ThreadSanitizer too).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "ofxPocoTimer.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TEST(ofxPocoTimerTest, PublishesGrowingMillisAboutEveryTenMilliseconds) {
  Clock::time_point created = Clock::now();
  ofxPocoTimer timer;
  float first = timer.getElapsedTimeMillis();
  EXPECT_GE(first, 0.0f);
  EXPECT_LE(first, millisSince(created) + 1.0) << "it starts from its construction, not before";

  // Record each newly published value until thirty have come: a third of a second on a quiet machine, and
  // the limit only stops a timer that never ticks.
  std::vector<float> seen{first};
  while (seen.size() < 31 && millisSince(created) < 30000) {
    float now = timer.getElapsedTimeMillis();
    ASSERT_GE(now, seen.back()) << "the published time never goes back";
    if (now != seen.back()) seen.push_back(now);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_EQ(seen.size(), 31u) << "the timer stopped publishing";
  std::vector<float> steps;
  for (size_t i = 1; i < seen.size(); i++) steps.push_back(seen[i] - seen[i - 1]);
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  // About ten milliseconds a step; a starved thread on a busy machine steps later, never every millisecond.
  float median = steps[steps.size() / 2];
  EXPECT_GT(median, 7.0f);
  EXPECT_LT(median, 100.0f);
  EXPECT_LE(seen.back(), millisSince(created) + 1.0) << "it never runs ahead of the true time";
}

TEST(ofxPocoTimerTest, UnitsAgree) {
  ofxPocoTimer timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // Read a tick's values until all three come from the same tick (no tick landed between the reads).
  for (int attempt = 0; attempt < 100; attempt++) {
    float micros = timer.getElapsedTimeMicros();
    float millis = timer.getElapsedTimeMillis();
    float seconds = timer.getElapsedTimef();
    if (micros / 1000.0f != millis) continue;
    EXPECT_GT(millis, 30.0f);
    EXPECT_FLOAT_EQ(seconds * 1000.0f, millis);
    return;
  }
  FAIL() << "no three readings of one tick in 100 attempts";
}

// A torn float would show as a value that is not a time at all, or one out of step with its neighbours.
TEST(ofxPocoTimerTest, ReadersOnOtherThreadsSeeWholeValues) {
  ofxPocoTimer timer;
  std::atomic<bool> stop{false};
  std::atomic<int> faults{0};
  std::atomic<long> reads{0};
  auto reader = [&] {
    float lastMicros = 0, lastMillis = 0, lastSeconds = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      float micros = timer.getElapsedTimeMicros();
      float millis = timer.getElapsedTimeMillis();
      float seconds = timer.getElapsedTimef();
      bool whole = std::isfinite(micros) && std::isfinite(millis) && std::isfinite(seconds) && micros >= 0 &&
                   millis >= 0 && seconds >= 0 && micros < 6e7f && millis < 6e4f && seconds < 60.0f;
      bool growing = micros >= lastMicros && millis >= lastMillis && seconds >= lastSeconds;
      // Neighbouring ticks are one period apart; allow for a starved timer thread.
      bool inStep = std::fabs(micros / 1000.0f - millis) < 500.0f && std::fabs(millis / 1000.0f - seconds) < 0.5f;
      if (!whole || !growing || !inStep) faults.fetch_add(1);
      lastMicros = micros;
      lastMillis = millis;
      lastSeconds = seconds;
      reads.fetch_add(1, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; i++) readers.emplace_back(reader);
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_GT(reads.load(), 1000);
  EXPECT_GT(timer.getElapsedTimeMillis(), 100.0f);
}

TEST(ofxPocoTimerTest, DestroyingWhileTickingIsClean) {
  for (int i = 0; i < 20; i++) {
    ofxPocoTimer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 * 5));
  }
}

}  // namespace

// The program never destroys its timer; leaving must not wait on the timer thread (Poco's pool would hold
// the exit for ten seconds). The alarm ends a hanging exit with a signal instead of status 0.
TEST(ofxPocoTimerDeathTest, AProcessEndsPromptlyWithItsTimerStillRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        new ofxPocoTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        alarm(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
