// The kit's image: pixels decoded from a file through FreeImage, held top row first in RGB byte order.
// It keeps no texture of its own; textures take its pixels.
#pragma once
#include <string>
#include <vector>

enum ofImageType { OF_IMAGE_GRAYSCALE = 0, OF_IMAGE_COLOR = 1, OF_IMAGE_COLOR_ALPHA = 2, OF_IMAGE_UNDEFINED = 3 };

class ofImage {
 public:
  ofImage();
  virtual ~ofImage();

  // Reads the file through the kit's data path. On failure logs "Couldn't load image from " and the path,
  // leaves the image empty (0 x 0) and returns false.
  bool loadImage(const std::string& fileName);
  // Converts the pixels in place: grey (1 byte), colour (3 bytes, RGB) or colour with alpha (4 bytes, RGBA).
  void setImageType(ofImageType newType);
  void clear();

  unsigned char* getPixels();
  const unsigned char* getPixels() const;
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  bool isAllocated() const { return !pixels.empty(); }

  int width = 0;
  int height = 0;
  int bpp = 0;  // bits per pixel: 8, 24 or 32
  ofImageType type = OF_IMAGE_UNDEFINED;

 private:
  std::vector<unsigned char> pixels;
};
