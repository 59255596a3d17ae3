// The application base for the tablet: the kit's base plus joystick hooks that the window never calls.
#pragma once
#include "ofBaseApp.h"

class ofxWebOSApp : public ofBaseApp {
 public:
  virtual void joyButtonPressed(int, int) {}
  virtual void joyButtonReleased(int, int) {}
  virtual void joyAxisMoved(int, int, float) {}
};
