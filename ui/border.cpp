/*
 * Loads the four frame images through the pixel cache without keeping their pixels, and draws them
 * against the window's edges, with both side pieces starting just below the top piece.
 */
#include "border.h"

#include "imagePixelCache.h"
#include "ofAppRunner.h"

std::vector<std::string> border::files() {
  return {"images/border/borderTop.png", "images/border/borderRight.png", "images/border/borderBottom.png",
          "images/border/borderLeft.png"};
}

void border::loadImages() {
  const std::vector<std::string> paths = files();
  ofxKolmoImageTexture* sides[] = {&top, &right, &bottom, &left};
  // The sides array follows the order of files(), so index i pairs each texture with its path.
  for (size_t i = 0; i < paths.size(); ++i) imagePixelCache::load(*sides[i], paths[i], false);
}

void border::draw() {
  const int w = ofGetWidth();
  const int h = ofGetHeight();
  top.draw(0, 0);
  right.draw(static_cast<float>(w - right.width), static_cast<float>(top.height));
  bottom.draw(0, static_cast<float>(h - bottom.height));
  left.draw(0, static_cast<float>(top.height));
}
