#include "ofxKolmoImageTexture.h"

#include "ofImage.h"

ofxKolmoImageTexture::~ofxKolmoImageTexture() = default;

void ofxKolmoImageTexture::loadImage(std::string path) {
  ofImage image;
  image.loadImage(path);
  image.setImageType(OF_IMAGE_COLOR_ALPHA);
  width = image.getWidth();
  height = image.getHeight();
  // A failed read gives 0 x 0: the allocation then only releases the earlier texture.
  allocate(width, height, GL_RGBA);
  loadData(image.getPixels(), width, height, GL_RGBA);
}
