// The kit's thread class: one thread per object at a time, the running flag, the two lock modes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ofThread.h"

namespace {
bool waitFor(const std::function<bool()>& done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

// Loops until stopped from outside, counting its starts.
class spinner : public ofThread {
 public:
  ~spinner() override { waitForThread(true); }
  std::atomic<int> starts{0};
  std::atomic<bool> inside{false};

 protected:
  void threadedFunction() override {
    starts++;
    inside = true;
    while (isThreadRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    inside = false;
  }
};

// One pass that stops itself, as the loaders do.
class onePass : public ofThread {
 public:
  ~onePass() override { waitForThread(true); }
  std::atomic<int> passes{0};

 protected:
  void threadedFunction() override {
    while (isThreadRunning()) {
      lock();
      passes++;
      unlock();
      stopThread(true);
    }
  }
};

// The first run ignores the flag and ends only when let go; every later run loops until stopped.
class lateFirstPass : public ofThread {
 public:
  ~lateFirstPass() override {
    letGo = true;
    waitForThread(true);
    // The detached first run may still be on its way out of the object.
    waitFor([&] { return firstEnded.load(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::atomic<int> starts{0};
  std::atomic<bool> letGo{false}, firstEnded{false}, laterInside{false};

 protected:
  void threadedFunction() override {
    if (++starts == 1) {
      while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      firstEnded = true;
      return;
    }
    laterInside = true;
    while (isThreadRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    laterInside = false;
  }
};
}  // namespace

TEST(OfThread, StartWhileRunningStartsNoSecondThread) {
  spinner s;
  EXPECT_FALSE(s.isThreadRunning());
  s.startThread(true, false);
  EXPECT_TRUE(s.isThreadRunning());
  ASSERT_TRUE(waitFor([&] { return s.inside.load(); }));
  s.startThread(true, false);
  s.startThread(false, true);
  s.stopThread(false);
  EXPECT_FALSE(s.isThreadRunning());
  s.waitForThread();
  EXPECT_FALSE(s.inside.load());
  EXPECT_EQ(s.starts.load(), 1);
}

TEST(OfThread, ASelfStoppingPassCanBeStartedAgain) {
  onePass p;
  for (int i = 1; i <= 20; ++i) {
    p.startThread(true, false);
    ASSERT_TRUE(waitFor([&] { return !p.isThreadRunning(); }));
    ASSERT_TRUE(waitFor([&] { return p.passes.load() == i; }));
  }
  EXPECT_EQ(p.passes.load(), 20);
}

TEST(OfThread, LockBlocksOrTries) {
  spinner s;
  s.startThread(false, false);  // trying mode
  ASSERT_TRUE(s.lock());
  std::atomic<int> got{-1};
  std::thread other([&] { got = s.lock() ? 1 : 0; });
  other.join();
  EXPECT_EQ(got.load(), 0);
  EXPECT_TRUE(s.unlock());
  s.waitForThread(true);

  s.startThread(true, false);  // blocking mode
  ASSERT_TRUE(s.lock());
  std::atomic<bool> acquired{false};
  std::thread waiter([&] {
    if (s.lock()) acquired = true;
    s.unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(acquired.load());
  s.unlock();
  waiter.join();
  EXPECT_TRUE(acquired.load());
  s.waitForThread(true);
}

TEST(OfThread, AnOldRunEndingAfterARestartLeavesTheNewRunRunning) {
  lateFirstPass t;
  t.startThread(true, false);
  ASSERT_TRUE(waitFor([&] { return t.starts.load() == 1; }));
  t.stopThread(true);
  t.startThread(true, false);
  ASSERT_TRUE(waitFor([&] { return t.laterInside.load(); }));
  t.letGo = true;
  ASSERT_TRUE(waitFor([&] { return t.firstEnded.load(); }));
  // Give the first run the moment it needs to leave after its function returned.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(t.isThreadRunning());
  EXPECT_TRUE(t.laterInside.load());
  t.stopThread(false);
  t.waitForThread(true);
  EXPECT_FALSE(t.laterInside.load());
}
