// The full-screen menu overlay (placeholder).
#pragma once
#include "ofEvents.h"

class mainMenu {
 public:
  void setup() {}
  void setCurView(int page) {}
  void update() {}
  void draw() {}
  void touchDown(ofTouchEventArgs& touch) {}
  void touchMoved(ofTouchEventArgs& touch) {}
  void touchUp(ofTouchEventArgs& touch) {}
  void touchDoubleTap(ofTouchEventArgs& touch) {}
};
