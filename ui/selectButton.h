// A text button: its label is the whole button. Presses have 5 px of slop, releases none.
#pragma once
#include <string>

#include "ofEvents.h"

class fontManager;

class selectButton {
 public:
  enum { alignLeft = 0, alignCenter = 1, alignRight = 2 };

  selectButton();
  // x is the left edge (align 0), the centre (1) or the right edge (2); y is always the top edge.
  // Measures the label in Futura Medium 21.
  void setup(std::string label, int x, int y, int align);
  // The same layout for a label already measured (width and line height in pixels).
  void place(std::string label, int x, int y, int align, int labelWidth, int lineHeight);

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch) {}
  void touchUp(ofTouchEventArgs& touch);
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  // A press released on the button; clear consumes it.
  bool getSelected(bool clear);
  bool isPressed() const { return pressed; }
  void draw();

  const std::string& getLabel() const { return label; }
  int getX() const { return x; }
  int getY() const { return y; }
  int getWidth() const { return w; }
  int getHeight() const { return h; }

 private:
  static constexpr int slop = 5;

  std::string label;
  int x = 0, y = 0;
  int w = 0, h = 0;
  int padding = 10;
  bool pressed = false;
  bool selected = false;
  fontManager* fonts = nullptr;
};
