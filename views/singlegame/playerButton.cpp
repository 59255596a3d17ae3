#include "playerButton.h"

#include <algorithm>

#include "fontManager.h"
#include "ofGraphics.h"

std::string playerButton::makeLabel(const playerData& p, int maxWidth) {
  // The fonts load at the first advance asked for: a label without a width needs no display.
  return makeLabel(p, maxWidth,
                   [](unsigned char c) { return fontManager::getInstance()->futuraMedium12.getAdvance(c); });
}

std::string playerButton::makeLabel(const playerData& p, int maxWidth, const ofxFreeType2::advanceFunction& advance) {
  const std::string& first = p.firstname;
  const std::string& last = p.lastname;
  // A missing part of the name leaves the other alone, without a stray blank or point.
  if (first.empty()) return last;
  std::string label;
  if (last.empty()) {
    label = first;
  } else {
    const bool longName = first.size() > 7 || last.size() > 7;
    label = (longName ? first.substr(0, 1) + "." : first) + " " + last;
  }
  if (maxWidth <= 0) return label;
  // Measured only as far as the width reaches: a box score may hold names thousands of letters long.
  const float width = static_cast<float>(maxWidth);
  const auto fits = [&](const std::string& s) {
    return ofxFreeType2::fittingLength(s, width, "", advance) == s.size();
  };
  if (fits(label)) return label;
  // Our face is wider than the one the columns were made for: shorten a label that would run into the next.
  if (!last.empty()) {
    label = first.substr(0, 1) + ". " + last;
    if (fits(label)) return label;
    label = last;
  }
  const size_t kept = std::max<size_t>(1, ofxFreeType2::fittingLength(label, width, ".", advance));
  return label.substr(0, kept) + ".";
}

void playerButton::setup(int atX, int atY, playerData p) {
  x = atX;
  y = atY;
  fonts = fontManager::getInstance();
  player = std::move(p);
  label = makeLabel(player, maxLabelWidth);
  ofxFreeType2& font = fonts->futuraMedium12;
  width = font.getStringWidth(label);
  height = 14;
  textHeight = font.getMaxCharHeight(label, true);
  selected = false;
  highlightMargin = 4;
}

bool playerButton::checkSelected(int tx, int ty) {
  if (tx > x && tx < x + width && ty > y && ty < y + height) {
    selected = true;
    return true;
  }
  return false;
}

void playerButton::draw() {
  ofSetColor(0, 0, 0, 255);
  fonts->futuraMedium12.drawString(label, x, y + height / 2 - textHeight / 2);
  if (selected) {
    ofFill();
    ofSetColor(0, 0, 0, 50);
    ofRect(static_cast<float>(x - highlightMargin), static_cast<float>(y - highlightMargin),
           static_cast<float>(width + 2 * highlightMargin), static_cast<float>(height + 2 * highlightMargin));
  }
}
