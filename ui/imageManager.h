// Owner of the program's numbered image slots (placeholder: slots only).
#pragma once
#include "ofxKolmoImageTexture.h"

class imageManager {
 public:
  static imageManager* getInstance();
  ofxKolmoImageTexture images[31];

 private:
  imageManager() = default;
  static imageManager* pimageManager;
};
