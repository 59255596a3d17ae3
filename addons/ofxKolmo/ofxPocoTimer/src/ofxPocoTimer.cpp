#include "ofxPocoTimer.h"

#include <Poco/Thread.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace {
// The program never destroys its timer, but Poco's thread pool joins its threads when the process ends and
// gives a running timer ten seconds before it lets go: every exit would hang that long. The timers still
// running are stopped first, by a handler registered after the pool exists, so it runs before the pool ends.
std::mutex gLiveMutex;
std::set<Poco::Timer*>* gLive = nullptr;

void stopLiveTimers() {
  std::lock_guard<std::mutex> guard(gLiveMutex);
  if (!gLive) return;
  for (Poco::Timer* t : *gLive) t->stop();
  gLive->clear();
}

void track(Poco::Timer* t) {
  std::lock_guard<std::mutex> guard(gLiveMutex);
  if (!gLive) {
    gLive = new std::set<Poco::Timer*>;
    std::atexit(stopLiveTimers);
  }
  gLive->insert(t);
}

void untrack(Poco::Timer* t) {
  std::lock_guard<std::mutex> guard(gLiveMutex);
  if (gLive) gLive->erase(t);
}
}  // namespace

ofxPocoTimer::ofxPocoTimer() : timer(new Poco::Timer(0, kPeriodMillis)) {
  timer->start(Poco::TimerCallback<seqTimer>(*this, &seqTimer::onTimer), Poco::Thread::PRIO_HIGHEST);
  track(timer);
}

ofxPocoTimer::~ofxPocoTimer() {
  untrack(timer);
  timer->stop();
  delete timer;
}
