// A texture loaded straight from an image file that remembers the image's size in pixels.
#pragma once
#include <string>

#include "ofTexture.h"

class ofxKolmoImageTexture : public ofTexture {
 public:
  ~ofxKolmoImageTexture() override;

  // Decodes the file (through the kit's data path) into this texture as RGBA. A file that cannot be read is
  // logged by the kit's image loader and leaves an empty texture with width and height 0.
  void loadImage(std::string path);
  // The same from pixels decoded already (RGBA, top row first); null or 0 x 0 leaves an empty texture.
  void loadPixels(const unsigned char* rgba, int w, int h);

  // The loaded image's size in pixels; 0 until the first load, unchanged by clear().
  int width = 0;
  int height = 0;
};
