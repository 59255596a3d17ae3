// The half-size logo in the bottom left corner of every view that opens the main menu.
#pragma once
#include "ofEvents.h"
#include "ofPoint.h"
#include "ofRectangle.h"

class mainMenu;
class zephlinController;
class imageManager;

class showMainMenuButton {
 public:
  void setup(mainMenu* menu);
  void draw();

  // Finger 0 only; the menu opens when the finger lifts while the button is pressed.
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);

  ofRectangle getRect() const { return hitRect; }
  bool isPressed() const { return pressed; }

 private:
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  mainMenu* menu = nullptr;
  float scale = 0.5f;
  int padding = 10;
  ofPoint position{45, 700, 0};
  ofRectangle hitRect;
  bool pressed = false;
};
