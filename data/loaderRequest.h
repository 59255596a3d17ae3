// The newest load request of one loader: loadData posts its keys, the pass takes them, and the pass
// hands its outcome over only while no newer request has come in; otherwise it runs again.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "loaderText.h"
#include "ofThread.h"

class loaderRequest {
 public:
  struct ticket {
    uint64_t generation = 0;
    std::string key;     // the document's key
    std::string teamID;  // the user's team, where the parse needs it
    int year = 0;        // the season asked for, where the pass reads files of it beside the download
  };

  // Held around a post with its flag clearing and thread start, and around a pass's hand-over,
  // so that a pass never ends between a newer post and that post's start of the thread.
  std::unique_lock<std::mutex> hold() { return std::unique_lock<std::mutex>(mutex); }

  // Call while holding.
  void post(const std::string& key, const std::string& teamID, int year = 0) {
    ++generation;
    pending.key = key;
    pending.teamID = teamID;
    pending.year = year;
    pending.generation = generation;
  }
  bool isNewest(const ticket& t) const { return t.generation == generation; }

  // A loader thread's whole loop: take the newest request, run the pass on it under the thread's lock, hand the
  // outcome over. The pass returns its failure's console line, or null. The loop leaves once a pass has ended,
  // whatever the running flag says (a newer post may already have raised it again for a thread of its own), or
  // when someone stops the thread.
  template <class Pass>
  void runPasses(ofThread& thread, std::atomic<bool>& loaded, std::atomic<bool>& error, Pass&& pass) {
    bool ended = false;
    while (!ended && thread.isThreadRunning()) {
      thread.lock();
      const ticket t = take();
      const char* failure = pass(t);
      ended = handOver(t, failure, loaded, error, thread);
      thread.unlock();
    }
  }

 private:
  // Ends a pass that is still the newest: the console line and the load-error flag when failure names a line,
  // else the loaded flag (released last, so readers see the records), and the thread's stop, all under the hold.
  // A pass overtaken by a newer request hands nothing over and runs again. True when the pass ended.
  bool handOver(const ticket& t, const char* failure, std::atomic<bool>& loaded, std::atomic<bool>& error,
                ofThread& thread) {
    std::lock_guard<std::mutex> guard(mutex);
    if (!isNewest(t)) return false;
    if (failure) {
      printConsoleLine(failure);
      error.store(true, std::memory_order_release);
    } else {
      loaded.store(true, std::memory_order_release);
    }
    thread.stopThread(true);
    return true;
  }

  ticket take() {
    std::lock_guard<std::mutex> guard(mutex);
    return pending;
  }

  std::mutex mutex;
  uint64_t generation = 0;
  ticket pending;
};
