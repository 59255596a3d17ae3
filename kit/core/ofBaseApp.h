// The application base: the operations the kit's runner and events call.
#pragma once
#include "ofEvents.h"

// Every hook has an empty default, so an application overrides only the ones it needs.
class ofBaseApp {
 public:
  // The virtual destructor lets a runner delete the application through this base.
  virtual ~ofBaseApp() {}
  virtual void setup() {}
  virtual void update() {}
  virtual void draw() {}
  virtual void exit() {}
  virtual void windowResized(int w, int h) {}
  virtual void keyPressed(int key) {}
  virtual void keyReleased(int key) {}
  virtual void mouseMoved(int x, int y) {}
  virtual void mouseDragged(int x, int y, int button) {}
  virtual void mousePressed(int x, int y, int button) {}
  virtual void mouseReleased(int x, int y, int button) {}
  // The touch handlers take their args by reference, the form that ofRegisterTouchEvents
  // subscribes.
  virtual void touchDown(ofTouchEventArgs& touch) {}
  virtual void touchMoved(ofTouchEventArgs& touch) {}
  virtual void touchUp(ofTouchEventArgs& touch) {}
  virtual void touchDoubleTap(ofTouchEventArgs& touch) {}
  virtual void touchCancelled(ofTouchEventArgs& touch) {}
};
