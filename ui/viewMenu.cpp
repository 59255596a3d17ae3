/*
 * Lays out a centred row of view-menu icons and turns a released press into a sub-view choice on
 * the controller. Down and move events go to every icon. On release only the first pressed icon in
 * row order is consumed and chosen.
 */
#include "viewMenu.h"

#include "ofAppRunner.h"
#include "zephlinController.h"

viewMenu::viewMenu() : controller(zephlinController::getInstance()) {}

void viewMenu::addButton(ofxKolmoImageTexture& texture, int id) {
  viewMenuButton button;
  button.setup(&texture, id);
  buttons.push_back(button);
  setButtonPositions();
}

void viewMenu::setButtonPositions() {
  if (buttons.empty()) return;
  // The row width assumes every icon is as wide as the first. Example: three 110 px icons on a
  // 1024 px screen give width 330, x 347, and icons at 347, 457 and 567.
  rowWidth = static_cast<int>(buttons.size() * buttons[0].getRect().width);
  rowY = 650;
  rowX = ofGetWidth() / 2 - rowWidth / 2;
  for (size_t i = 0; i < buttons.size(); ++i)
    buttons[i].setPos(static_cast<int>(rowX + i * buttons[i].getRect().width), rowY);
}

void viewMenu::touchDown(ofTouchEventArgs& touch) {
  for (viewMenuButton& b : buttons) b.touchDown(touch);
}

void viewMenu::touchMoved(ofTouchEventArgs& touch) {
  for (viewMenuButton& b : buttons) b.touchMoved(touch);
}

void viewMenu::touchUp(ofTouchEventArgs& touch) {
  for (viewMenuButton& b : buttons) {
    // getPressed(true) clears the press it reports, and break stops at the first icon that reports
    // one.
    if (b.getPressed(true)) {
      controller->setSubView(b.getID());
      break;
    }
  }
}

void viewMenu::draw() {
  for (viewMenuButton& b : buttons) b.draw();
}
