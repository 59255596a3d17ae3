// The kit's core events (over Poco's events) and the notifications the window sends the application.
#pragma once
#include <Poco/BasicEvent.h>
#include <Poco/Delegate.h>

// Carries nothing; setup, update, draw and exit pass it only to fit the event signature.
struct ofEventArgs {};

// Everything defaults to zero and type to down, so a sender fills in only what it knows.
struct ofTouchEventArgs {
  enum Type { down, up, move, doubleTap, cancel };
  Type type = down;
  int id = 0;
  int time = 0;
  int numTouches = 0;
  float width = 0, height = 0, angle = 0, minoraxis = 0, majoraxis = 0, pressure = 0;
  float xspeed = 0, yspeed = 0, xaccel = 0, yaccel = 0;
  float x = 0, y = 0;
};

struct ofMouseEventArgs {
  float x = 0, y = 0;
  int button = 0;
};

struct ofKeyEventArgs {
  int key = 0;
};

// One shared set, reached through ofEvents().
struct ofCoreEvents {
  Poco::BasicEvent<ofEventArgs> setup, update, draw, exit;
  Poco::BasicEvent<ofKeyEventArgs> keyPressed, keyReleased;
  Poco::BasicEvent<ofTouchEventArgs> touchDown, touchUp, touchMoved, touchDoubleTap, touchCancelled;
};

ofCoreEvents& ofEvents();

template <class TArgs, class TObj>
void ofAddListener(Poco::BasicEvent<TArgs>& event, TObj* listener, void (TObj::*method)(TArgs&)) {
  // The false argument makes a delegate without a sender, so the method takes only the args.
  event += Poco::Delegate<TObj, TArgs, false>(listener, method);
}

template <class TArgs, class TObj>
void ofRemoveListener(Poco::BasicEvent<TArgs>& event, TObj* listener, void (TObj::*method)(TArgs&)) {
  // Removal matches by listener and method, so it must name the same pair that was added.
  event -= Poco::Delegate<TObj, TArgs, false>(listener, method);
}

template <class TArgs>
void ofNotifyEvent(Poco::BasicEvent<TArgs>& event, TArgs& args) {
  // Calls the listeners on the calling thread before returning, with a null sender.
  event.notify(nullptr, args);
}

// Subscribes the listener's five touch handlers to the core touch events.
template <class T>
void ofRegisterTouchEvents(T* listener) {
  // T must have all five handlers taking ofTouchEventArgs&, or this does not compile.
  ofAddListener(ofEvents().touchDoubleTap, listener, &T::touchDoubleTap);
  ofAddListener(ofEvents().touchDown, listener, &T::touchDown);
  ofAddListener(ofEvents().touchMoved, listener, &T::touchMoved);
  ofAddListener(ofEvents().touchUp, listener, &T::touchUp);
  ofAddListener(ofEvents().touchCancelled, listener, &T::touchCancelled);
}

template <class T>
void ofUnregisterTouchEvents(T* listener) {
  // Call this before the listener is destroyed, because each delegate holds its raw pointer.
  ofRemoveListener(ofEvents().touchDoubleTap, listener, &T::touchDoubleTap);
  ofRemoveListener(ofEvents().touchDown, listener, &T::touchDown);
  ofRemoveListener(ofEvents().touchMoved, listener, &T::touchMoved);
  ofRemoveListener(ofEvents().touchUp, listener, &T::touchUp);
  ofRemoveListener(ofEvents().touchCancelled, listener, &T::touchCancelled);
}
