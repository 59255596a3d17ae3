// The frame of four images drawn over every frame of the application.
#pragma once
#include <string>
#include <vector>

#include "ofxKolmoImageTexture.h"

class border {
 public:
  // Its image files, top, right, bottom and left, for decoding ahead.
  static std::vector<std::string> files();
  void loadImages();
  // Draws in the colour the caller set.
  void draw();

  ofxKolmoImageTexture top, right, bottom, left;
};
