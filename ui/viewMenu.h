// The row of icons at the bottom of a top-level view that chooses its sub-view.
#pragma once
#include <vector>

#include "ofEvents.h"
#include "viewMenuButton.h"

class zephlinController;

class viewMenu {
 public:
  viewMenu();
  // The texture stays owned by the image manager; the icon keeps a pointer to it.
  void addButton(ofxKolmoImageTexture& texture, int id);
  void setButtonPositions();

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);
  void touchDoubleTap(ofTouchEventArgs& touch) {}
  void draw();

  int getX() const { return rowX; }
  int getY() const { return rowY; }
  int getWidth() const { return rowWidth; }
  std::vector<viewMenuButton>& getButtons() { return buttons; }

 private:
  zephlinController* controller = nullptr;
  int rowX = 0;
  int rowY = 650;
  int rowWidth = 0;
  std::vector<viewMenuButton> buttons;
};
