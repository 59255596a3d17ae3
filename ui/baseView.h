// The interface of every top-level view and sub-view; all operations are empty here.
#pragma once
#include "ofEvents.h"

class baseView {
 public:
  virtual void setup() {}
  virtual void activate() {}
  // Requested in this update and activated in the next: a screen with a loader starts its download here, a
  // frame sooner, and its activate does not start it again.
  virtual void requested() {}
  virtual void deactivate() {}
  virtual void update() {}
  virtual void draw() {}
  virtual void touchDown(ofTouchEventArgs& touch) {}
  virtual void touchMoved(ofTouchEventArgs& touch) {}
  virtual void touchUp(ofTouchEventArgs& touch) {}
  virtual void touchDoubleTap(ofTouchEventArgs& touch) {}
};
