/*
 * A text button sized from its label. setup() measures the label in the button font and hands the
 * numbers to place(), which does the layout. A press starts in touchDown() and becomes a selection
 * only if the finger lifts inside the button in touchUp(). Callers then poll the selection with
 * getSelected().
 */
#include "selectButton.h"

#include "fontManager.h"
#include "ofGraphics.h"

selectButton::selectButton() = default;

void selectButton::setup(std::string text, int left, int top, int align) {
  fonts = fontManager::getInstance();
  ofxFreeType2& font = fonts->futuraMedium21;
  const int width = font.getStringWidth(text);
  place(std::move(text), left, top, align, width, font.getLineHeight());
}

// The box is the label plus padding on every side; align picks which edge atX names. Example:
// label 80 wide, line height 30, alignCenter at 500 gives w 100, h 50, x 450.
void selectButton::place(std::string text, int atX, int atY, int align, int labelWidth, int lineHeight) {
  label = std::move(text);
  padding = 10;
  w = labelWidth + 2 * padding;
  h = lineHeight + 2 * padding;
  switch (align) {
    case alignCenter: x = atX - w / 2; break;
    case alignRight: x = atX - w; break;
    default: x = atX; break;
  }
  y = atY;
}

void selectButton::touchDown(ofTouchEventArgs& touch) {
  // The press area is widened by slop on every side, so a touch up to 5 px outside still counts.
  if (touch.x > x - slop && touch.x < x + w + slop && touch.y > y - slop && touch.y < y + h + slop) pressed = true;
}

void selectButton::touchUp(ofTouchEventArgs& touch) {
  // The release must land inside the exact box, without slop, and only after a press; pressed is
  // cleared either way.
  if (pressed && touch.x > x && touch.x < x + w && touch.y > y && touch.y < y + h) selected = true;
  pressed = false;
}

bool selectButton::getSelected(bool clear) {
  bool was = selected;
  // A true clear consumes the selection, so the next call returns false until another press and
  // release.
  if (was && clear) selected = false;
  return was;
}

void selectButton::draw() {
  if (pressed)
    ofSetColor(100, 100, 100);
  else
    ofSetColor(0, 0, 0);
  // place() alone never looks up the font manager, so it is fetched here before the first draw.
  if (!fonts) fonts = fontManager::getInstance();
  fonts->futuraMedium21.drawString(label, x + padding, y + padding);
}
