/*
 * A view-menu icon: a borrowed texture, a hit rectangle and the sub-view id it stands for. setup()
 * sizes the rectangle from the texture, and setPos() then moves both the icon and the rectangle.
 * The owning menu reads the press through getPressed(). draw() asks the controller which sub-view
 * is current and picks the icon's alpha from that and the press.
 */
#include "viewMenuButton.h"

#include "ofGraphics.h"
#include "ofxKolmoImageTexture.h"
#include "zephlinController.h"

viewMenuButton::viewMenuButton() : controller(zephlinController::getInstance()) {}

void viewMenuButton::setup(ofxKolmoImageTexture* tex, int buttonID) {
  texture = tex;
  // The rectangle is 10 px larger than the texture in each direction. setup() resets its origin to
  // 0, so it must run before setPos().
  hitRect.set(0, 0, static_cast<float>(tex->width + 10), static_cast<float>(tex->height + 10));
  id = buttonID;
}

void viewMenuButton::setPos(int x, int y) {
  position.set(static_cast<float>(x), static_cast<float>(y), 0);
  // Moving the rectangle 10 px up and left makes it cover the texture plus a 10 px margin on the
  // left and top edges only.
  hitRect.x = static_cast<float>(x - 10);
  hitRect.y = static_cast<float>(y - 10);
}

ofRectangle viewMenuButton::getRect() { return hitRect; }

bool viewMenuButton::getPressed(bool clear) {
  bool was = pressed;
  // A true clear consumes the press, so the menu acts on it once.
  if (was && clear) pressed = false;
  return was;
}

void viewMenuButton::touchDown(ofTouchEventArgs& touch) {
  // A press only starts inside the rectangle; a touch outside leaves the flag unchanged.
  if (hitRect.inside(touch.x, touch.y)) pressed = true;
}

void viewMenuButton::touchMoved(ofTouchEventArgs& touch) {
  // Sliding off cancels the press; sliding back on does not renew it.
  if (!hitRect.inside(touch.x, touch.y)) pressed = false;
}

void viewMenuButton::draw() {
  // The current sub-view's icon uses alpha 200 whether or not it is pressed.
  if (controller->getSubView() == id) {
    ofSetColor(255, 255, 255, 200);
  } else if (!pressed) {
    ofSetColor(255, 255, 255, 100);
  } else {
    // A pressed icon that is not the current sub-view shows fully lit.
    ofSetColor(255, 255, 255, 255);
  }
  if (texture) texture->draw(position.x, position.y);
}
