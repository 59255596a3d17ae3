/*
 * Draws the panel at (30, 135) and, inset 15 px on both axes, its colour layer tinted by the team
 * colour.
 */
#include "contentBG.h"

#include "imageManager.h"
#include "ofGraphics.h"

void contentBG::setup() {
  images = imageManager::getInstance();
  x = 30;
  y = 135;
  inset = 15;
}

void contentBG::setColor(int hexColor) { color = hexColor; }

void contentBG::draw() {
  // Reset to white first so the panel shows its own colours whatever tint an earlier draw left
  // set.
  ofSetColor(255, 255, 255, 255);
  images->images[imageManager::CONTENT_BG].draw(static_cast<float>(x), static_cast<float>(y));
  ofSetHexColor(color);
  images->images[imageManager::CONTENT_BG_COLOR].draw(static_cast<float>(x + inset), static_cast<float>(y + inset));
}
