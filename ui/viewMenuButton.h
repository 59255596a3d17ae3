// One icon of the view menu: a texture owned by the image manager and the sub-view id it selects.
#pragma once
#include "ofEvents.h"
#include "ofPoint.h"
#include "ofRectangle.h"

class ofxKolmoImageTexture;
class zephlinController;

class viewMenuButton {
 public:
  viewMenuButton();
  void setup(ofxKolmoImageTexture* texture, int id);
  void setPos(int x, int y);
  ofRectangle getRect();
  bool getPressed(bool clear);
  int getID() const { return id; }
  ofPoint getPos() const { return position; }

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void draw();

 private:
  int id = 0;
  zephlinController* controller = nullptr;
  ofxKolmoImageTexture* texture = nullptr;
  ofPoint position;
  ofRectangle hitRect;
  bool pressed = false;
};
