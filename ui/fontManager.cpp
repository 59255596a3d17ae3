/*
 * Keeps a single font owner, created on first request, whose constructor loads every font. The
 * first getInstance call therefore pays for all sixteen loads at once.
 */
#include "fontManager.h"

const char* const fontManager::DISPLAY_FACE = "fonts/RobotoSlab/RobotoSlab-Bold.otf";
const char* const fontManager::MEDIUM_FACE = "fonts/LeagueSpartan/LeagueSpartan-Medium.otf";
const char* const fontManager::BOLD_FACE = "fonts/LeagueSpartan/LeagueSpartan-Bold.otf";

fontManager* fontManager::pfontManager = nullptr;

fontManager* fontManager::getInstance() {
  // Created on first use and kept for the whole run; later calls return the same object.
  if (!pfontManager) pfontManager = new fontManager();
  return pfontManager;
}

fontManager::fontManager() {
  // The display face comes in three sizes, then the medium and bold faces; each member is filled
  // in place through its address.
  loadFont(&brothers36, DISPLAY_FACE, 36);
  loadFont(&brothers64, DISPLAY_FACE, 64);
  loadFont(&brothers155, DISPLAY_FACE, 155);
  loadFont(&futuraMedium12, MEDIUM_FACE, 12);
  loadFont(&futuraMedium14, MEDIUM_FACE, 14);
  loadFont(&futuraMedium16, MEDIUM_FACE, 16);
  loadFont(&futuraMedium18, MEDIUM_FACE, 18);
  loadFont(&futuraMedium21, MEDIUM_FACE, 21);
  loadFont(&futuraMedium24, MEDIUM_FACE, 24);
  loadFont(&futuraBold16, BOLD_FACE, 16);
  loadFont(&futuraBold21, BOLD_FACE, 21);
  loadFont(&futuraBold24, BOLD_FACE, 24);
  loadFont(&futuraBold32, BOLD_FACE, 32);
  loadFont(&futuraBold36, BOLD_FACE, 36);
  loadFont(&futuraBold42, BOLD_FACE, 42);
  loadFont(&futuraBold64, BOLD_FACE, 64);
}

void fontManager::loadFont(ofxFreeType2* font, std::string path, int size) {
  // Every font shares these loader arguments, so changing them here changes all sixteen.
  font->loadFont(path, size, true, false, false);
}
