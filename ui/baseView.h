// The interface of every top-level view and sub-view; all operations are empty here.
#pragma once
#include "ofEvents.h"

class baseView {
 public:
  virtual void setup() {}
  virtual void activate() {}
  virtual void deactivate() {}
  virtual void update() {}
  virtual void draw() {}
  virtual void touchDown(ofTouchEventArgs& touch) {}
  virtual void touchMoved(ofTouchEventArgs& touch) {}
  virtual void touchUp(ofTouchEventArgs& touch) {}
  virtual void touchDoubleTap(ofTouchEventArgs& touch) {}
};
