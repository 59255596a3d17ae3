#include "ofxPocoTimer.h"

#include <Poco/Thread.h>

ofxPocoTimer::ofxPocoTimer() : timer(new Poco::Timer(0, kPeriodMillis)) {
  timer->start(Poco::TimerCallback<seqTimer>(*this, &seqTimer::onTimer), Poco::Thread::PRIO_HIGHEST);
}

ofxPocoTimer::~ofxPocoTimer() {
  timer->stop();
  delete timer;
}
