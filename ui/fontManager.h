// Owner of the sixteen fonts of the program: three faces in fixed sizes, all loaded once when first asked for.
#pragma once
#include <string>

#include "ofxFreeType2.h"

class fontManager {
 public:
  static fontManager* getInstance();

  void loadFont(ofxFreeType2* font, std::string path, int size);

  ofxFreeType2 brothers36;
  ofxFreeType2 brothers64;
  ofxFreeType2 brothers155;
  ofxFreeType2 futuraMedium12;
  ofxFreeType2 futuraMedium14;
  ofxFreeType2 futuraMedium16;
  ofxFreeType2 futuraMedium18;
  ofxFreeType2 futuraMedium21;
  ofxFreeType2 futuraMedium24;
  ofxFreeType2 futuraBold16;
  ofxFreeType2 futuraBold21;
  ofxFreeType2 futuraBold24;
  ofxFreeType2 futuraBold32;
  ofxFreeType2 futuraBold36;
  ofxFreeType2 futuraBold42;
  ofxFreeType2 futuraBold64;

  // The shipped files behind the three faces, through the kit's data path.
  static const char* const DISPLAY_FACE;
  static const char* const MEDIUM_FACE;
  static const char* const BOLD_FACE;

 private:
  fontManager();
  static fontManager* pfontManager;
};
