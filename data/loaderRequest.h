// The newest load request of one loader: loadData posts its keys, the pass takes them, and the pass
// hands its outcome over only while no newer request has come in; otherwise it runs again.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>

class loaderRequest {
 public:
  struct ticket {
    uint64_t generation = 0;
    std::string key;     // the document's key
    std::string teamID;  // the user's team, where the parse needs it
  };

  // Held around a post with its flag clearing and thread start, and around a pass's hand-over,
  // so that a pass never ends between a newer post and that post's start of the thread.
  std::unique_lock<std::mutex> hold() { return std::unique_lock<std::mutex>(mutex); }

  // Call while holding.
  void post(const std::string& key, const std::string& teamID) {
    ++generation;
    pending.key = key;
    pending.teamID = teamID;
    pending.generation = generation;
  }
  bool isNewest(const ticket& t) const { return t.generation == generation; }

  ticket take() {
    std::lock_guard<std::mutex> guard(mutex);
    return pending;
  }

 private:
  std::mutex mutex;
  uint64_t generation = 0;
  ticket pending;
};
