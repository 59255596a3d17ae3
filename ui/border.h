// The frame of four images drawn over every frame of the application.
#pragma once
#include "ofxKolmoImageTexture.h"

class border {
 public:
  void loadImages();
  // Draws in the colour the caller set.
  void draw();

  ofxKolmoImageTexture top, right, bottom, left;
};
