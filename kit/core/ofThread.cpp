/*
 * Runs a subclass's threadedFunction on a pthread, with an atomic flag, guarded by stateMutex,
 * saying whether it runs. startThread creates the thread through trampoline, which waits until the
 * handle is stored, runs the work, then clears the flag only if no later start has begun.
 * stopThread only lowers the flag; waitForThread can lower it too and then joins. lock and unlock
 * guard the subclass's data with a separate mutex.
 */
#include "ofThread.h"

#include <cstdio>
#include <cstring>

#include "ofLog.h"

// The new thread copies and frees this, so startThread never waits for it.
struct ofThread::startArgs {
  ofThread* self;
  uint64_t run;
};

ofThread::ofThread() : threadRunning(false), blocking(true), verbose(false) { pthread_mutex_init(&myMutex, nullptr); }

ofThread::~ofThread() {
  // A subclass must have stopped its own loop already; this only stops a base that never ends.
  waitForThread(true);
  pthread_mutex_destroy(&myMutex);
}

bool ofThread::isThreadRunning() { return threadRunning.load(std::memory_order_acquire); }

void ofThread::startThread(bool block, bool verb) {
  std::lock_guard<std::mutex> guard(stateMutex);
  if (threadRunning.load(std::memory_order_acquire)) {
    if (verb) ofLog(OF_LOG_VERBOSE, "ofThread: thread already running");
    return;
  }
  if (joinable) {
    // An earlier run that ended on its own without being detached.
    pthread_detach(myThread);
    joinable = false;
  }
  blocking.store(block);
  verbose.store(verb);
  threadRunning.store(true, std::memory_order_release);
  // The fresh run number keeps a run that is still finishing from clearing this run's flag.
  startArgs* args = new startArgs{this, ++runCount};
  int err = pthread_create(&myThread, nullptr, &ofThread::trampoline, args);
  if (err != 0) {
    delete args;
    threadRunning.store(false, std::memory_order_release);
    ofLog(OF_LOG_ERROR, std::string("ofThread: could not create a thread: ") + std::strerror(err));
    return;
  }
  joinable = true;
  if (verb) ofLog(OF_LOG_VERBOSE, "ofThread: thread started");
}

void* ofThread::trampoline(void* arg) {
  startArgs args = *static_cast<startArgs*>(arg);
  delete static_cast<startArgs*>(arg);
  {
    // Waits until startThread has stored the handle.
    std::lock_guard<std::mutex> guard(args.self->stateMutex);
  }
  args.self->threadedFunction();
  args.self->finishRun(args.run);
  return nullptr;
}

void ofThread::finishRun(uint64_t run) {
  std::lock_guard<std::mutex> guard(stateMutex);
  // A later startThread may already own the flag; only this run's flag is cleared.
  if (run != runCount) return;
  if (threadRunning.exchange(false, std::memory_order_acq_rel) && verbose.load())
    ofLog(OF_LOG_VERBOSE, "ofThread: thread stopped");
}

bool ofThread::lock() {
  if (blocking.load()) {
    pthread_mutex_lock(&myMutex);
    return true;
  }
  // In non-blocking mode this returns false rather than waiting while another thread holds the
  // mutex.
  return pthread_mutex_trylock(&myMutex) == 0;
}

bool ofThread::unlock() {
  pthread_mutex_unlock(&myMutex);
  return true;
}

void ofThread::stopThread(bool close) {
  std::lock_guard<std::mutex> guard(stateMutex);
  if (!threadRunning.load(std::memory_order_acquire)) return;
  if (close && joinable) {
    pthread_detach(myThread);
    joinable = false;
  }
  threadRunning.store(false, std::memory_order_release);
  if (verbose.load()) ofLog(OF_LOG_VERBOSE, "ofThread: thread stopped");
}

void ofThread::waitForThread(bool stop) {
  pthread_t handle;
  {
    std::lock_guard<std::mutex> guard(stateMutex);
    if (stop) threadRunning.store(false, std::memory_order_release);
    // Returns without joining if the handle was already joined or detached, or when called from
    // the thread itself.
    if (!joinable || pthread_equal(myThread, pthread_self())) return;
    handle = myThread;
    joinable = false;
  }
  // Joins outside stateMutex because the ending thread takes that mutex in finishRun.
  pthread_join(handle, nullptr);
}
