// The small logo button that opens the main menu (placeholder).
#pragma once
#include "mainMenu.h"

class showMainMenuButton {
 public:
  void setup(mainMenu* menu) {}
  void draw() {}
  void touchDown(ofTouchEventArgs& touch) {}
  void touchMoved(ofTouchEventArgs& touch) {}
  void touchUp(ofTouchEventArgs& touch) {}
};
