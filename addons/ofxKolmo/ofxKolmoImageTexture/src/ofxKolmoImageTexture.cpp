#include "ofxKolmoImageTexture.h"

#include "ofImage.h"

ofxKolmoImageTexture::~ofxKolmoImageTexture() = default;

void ofxKolmoImageTexture::loadImage(std::string path) {
  ofImage image;
  image.loadImage(path);
  image.setImageType(OF_IMAGE_COLOR_ALPHA);
  loadPixels(image.getPixels(), image.getWidth(), image.getHeight());
}

void ofxKolmoImageTexture::loadPixels(const unsigned char* rgba, int w, int h) {
  width = w;
  height = h;
  // A failed read gives 0 x 0: the allocation then only releases the earlier texture.
  allocate(width, height, GL_RGBA);
  loadData(rgba, width, height, GL_RGBA);
}
