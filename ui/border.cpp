#include "border.h"

#include "ofAppRunner.h"

void border::loadImages() {
  top.loadImage("images/border/borderTop.png");
  right.loadImage("images/border/borderRight.png");
  bottom.loadImage("images/border/borderBottom.png");
  left.loadImage("images/border/borderLeft.png");
}

void border::draw() {
  const int w = ofGetWidth();
  const int h = ofGetHeight();
  top.draw(0, 0);
  right.draw(static_cast<float>(w - right.width), static_cast<float>(top.height));
  bottom.draw(0, static_cast<float>(h - bottom.height));
  left.draw(0, static_cast<float>(top.height));
}
