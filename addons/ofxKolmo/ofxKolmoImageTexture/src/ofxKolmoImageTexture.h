// A texture loaded straight from an image file that remembers the image's size in pixels.
// (Placeholder until the kit's texture class lands: loads nothing and draws nothing.)
#pragma once
#include <string>

class ofxKolmoImageTexture {
 public:
  virtual ~ofxKolmoImageTexture() {}
  void loadImage(std::string path) {}
  void draw(float x, float y) {}
  void draw(float x, float y, float w, float h) {}
  void clear() {}
  int width = 0;
  int height = 0;
};
