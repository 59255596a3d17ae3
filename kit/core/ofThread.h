// The kit's thread class: one POSIX thread running the virtual threadedFunction, with a running
// flag that the function polls and a mutex that lock()/unlock() take in blocking or trying mode.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

class ofThread {
 public:
  ofThread();
  virtual ~ofThread();

  bool isThreadRunning();
  // Does nothing while the thread is flagged running: at most one thread per object at a time.
  void startThread(bool blocking = true, bool verbose = false);
  // Blocking mode waits for the mutex and returns true; otherwise returns whether it was free.
  bool lock();
  bool unlock();
  // Clears the running flag; with close, the thread is detached so that nobody has to join it.
  void stopThread(bool close = true);
  // Clears the flag (with stop) and joins a thread that was not detached; never joins itself.
  void waitForThread(bool stop = true);

 protected:
  virtual void threadedFunction() {}

  std::atomic<bool> threadRunning;
  std::atomic<bool> blocking;
  std::atomic<bool> verbose;

 private:
  struct startArgs;
  static void* trampoline(void* arg);
  void finishRun(uint64_t run);

  ofThread(const ofThread&) = delete;
  ofThread& operator=(const ofThread&) = delete;

  pthread_mutex_t myMutex;
  // Guards the handle and its state: the creator holds it across pthread_create, so the new
  // thread never reads the handle before it is stored.
  std::mutex stateMutex;
  pthread_t myThread{};
  bool joinable = false;
  uint64_t runCount = 0;
};
