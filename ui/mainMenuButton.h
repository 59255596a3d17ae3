// One text button of the main menu, centred on the screen; grey and deaf to touches while inactive.
#pragma once
#include <string>

#include "ofEvents.h"

class fontManager;

class mainMenuButton {
 public:
  // Measures the label in Futura Bold 21 and centres the button horizontally.
  mainMenuButton(std::string label, int y);

  void activate() { active = true; }
  void deactivate() { active = false; }

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);
  // Reports a release after a press once.
  bool getSelected();
  void draw();

  bool isActive() const { return active; }
  bool isPressed() const { return pressed; }
  const std::string& getLabel() const { return label; }
  int getX() const { return x; }
  int getY() const { return y; }
  int getWidth() const { return w; }
  int getHeight() const { return h; }

 private:
  bool inside(const ofTouchEventArgs& touch) const;

  int x = 0, y = 0;
  int w = 0, h = 0;
  int padding = 10;
  bool active = false;
  std::string label;
  bool pressed = false;
  bool selected = false;
  fontManager* fonts = nullptr;
};
