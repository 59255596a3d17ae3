#include "teamMap.h"

#include "imageManager.h"
#include "ofAppRunner.h"
#include "ofGLArrays.h"

namespace {
// Corners of the last quad drawn: top-left, top-right, bottom-right, bottom-left.
float rectPoints[8];
}  // namespace

void teamMap::setup() { images = imageManager::getInstance(); }

void teamMap::activate() {
  images->loadTeamMap();
  width = images->images[imageManager::MAP].width;
  height = images->images[imageManager::MAP].height;
}

void teamMap::draw(int x, int y, bool large) {
  // Without a map image there is nothing to scale the window by.
  if (width <= 0 || height <= 0) return;
  ofxKolmoImageTexture& texture = images->images[imageManager::MAP];
  const int W = ofGetWidth(), H = ofGetHeight();
  float u0x, u0y, u1x, u1y;  // window corners, image pixels
  float qw, qh;              // quad size on screen
  if (large) {
    u0x = -x;
    u0y = -y;
    u1x = W - x;
    u1y = H - y;
    qw = W;
    qh = H;
  } else {
    u0x = 0;
    u0y = 0;
    u1x = width;
    u1y = height;
    qw = W;
    qh = static_cast<int>(height * (static_cast<float>(W) / width));
  }
  const ofPoint t0 = texture.getCoordFromPoint(u0x, u0y);
  const ofPoint t1 = texture.getCoordFromPoint(u1x, u1y);
  const float quad[8] = {0, 0, qw, 0, qw, qh, 0, qh};
  for (int i = 0; i < 8; ++i) rectPoints[i] = quad[i];
  const float coords[8] = {t0.x, t0.y, t1.x, t0.y, t1.x, t1.y, t0.x, t1.y};
  texture.bind();
  ofDrawTexturedTriangleFan(rectPoints, coords, 4);
  texture.unbind();
}

void teamMap::drawSmall() { draw(0, 0, false); }
void teamMap::drawLarge(int x, int y) { draw(x, y, true); }
