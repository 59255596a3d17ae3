/*
 * A logo button that opens the main menu. setup() builds the hit rectangle from the logo's scaled
 * size plus padding. Finger 0 sets and clears the press on down and move. On release the
 * controller shows the main menu and the menu is switched to its menu page.
 */
#include "showMainMenuButton.h"

#include "imageManager.h"
#include "mainMenu.h"
#include "ofGraphics.h"
#include "zephlinController.h"

void showMainMenuButton::setup(mainMenu* m) {
  controller = zephlinController::getInstance();
  images = imageManager::getInstance();
  menu = m;
  scale = 0.5f;
  padding = 10;
  position.set(45, 700, 0);
  const ofxKolmoImageTexture& logo = images->images[imageManager::ZEPHLIN_LOGO_LARGE];
  // Example: a 200x100 logo at scale 0.5 with padding 10 gives a rectangle at (35, 690), 120 wide
  // and 70 high.
  hitRect.set(position.x - padding, position.y - padding, 2 * padding + logo.width * scale,
              2 * padding + logo.height * scale);
  pressed = false;
}

void showMainMenuButton::touchDown(ofTouchEventArgs& touch) {
  // Finger 0 is tested on each down and move, so sliding off the logo cancels the press and
  // sliding back renews it.
  if (touch.id == 0) pressed = hitRect.inside(touch.x, touch.y);
}

void showMainMenuButton::touchMoved(ofTouchEventArgs& touch) {
  if (touch.id == 0) pressed = hitRect.inside(touch.x, touch.y);
}

void showMainMenuButton::touchUp(ofTouchEventArgs& touch) {
  if (pressed) {
    controller->showMainMenu();
    menu->setCurView(mainMenu::menuPage);
  }
  pressed = false;
}

void showMainMenuButton::draw() {
  ofPushMatrix();
  ofTranslate(position.x, position.y, 1);
  ofScale(scale, scale, 1);
  // Alpha 150 dims the logo while it is held.
  if (pressed)
    ofSetColor(255, 255, 255, 150);
  else
    ofSetColor(255, 255, 255, 255);
  images->images[imageManager::ZEPHLIN_LOGO_LARGE].draw(0, 0);
  ofPopMatrix();
}
