/*
 * A screen-centred text button driven by touch events and polled by the menu for a one-shot
 * selection. Inactive buttons ignore touches and draw grey.
 */
#include "mainMenuButton.h"

#include "fontManager.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"

mainMenuButton::mainMenuButton(std::string text, int top)
    : y(top), label(std::move(text)), fonts(fontManager::getInstance()) {
  pressed = false;
  selected = false;
  padding = 10;
  // The width is the label width plus 10 px of padding on each side; for example, a 150 px label
  // gives 170 px, which x then centres.
  w = fonts->futuraBold21.getStringWidth(label) + 2 * padding;
  h = fonts->futuraBold21.getLineHeight() + 2 * padding;
  x = ofGetWidth() / 2 - w / 2;
}

bool mainMenuButton::inside(const ofTouchEventArgs& touch) const {
  // Strict bounds, so a touch exactly on the edge misses.
  return touch.x > x && touch.x < x + w && touch.y > y && touch.y < y + h;
}

void mainMenuButton::touchDown(ofTouchEventArgs& touch) {
  if (active && inside(touch)) pressed = true;
}

void mainMenuButton::touchMoved(ofTouchEventArgs& touch) {
  // Sliding off cancels the press, and sliding back on restores it.
  if (active) pressed = inside(touch);
}

void mainMenuButton::touchUp(ofTouchEventArgs& touch) {
  if (!active) return;
  if (pressed) selected = true;
  pressed = false;
}

bool mainMenuButton::getSelected() {
  bool was = selected;
  selected = false;
  return was;
}

void mainMenuButton::draw() {
  if (pressed)
    ofSetColor(100, 100, 100);
  else if (active)
    ofSetColor(0, 0, 0);
  else
    ofSetColor(150, 150, 150);
  ofFill();
  fonts->futuraBold21.drawString(label, x + padding, y + padding);
}
