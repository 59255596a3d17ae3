// The frame of four images drawn over every frame (placeholder).
#pragma once
#include "ofxKolmoImageTexture.h"

class border {
 public:
  void loadImages() {}
  void draw() {}
  ofxKolmoImageTexture top, right, bottom, left;
};
