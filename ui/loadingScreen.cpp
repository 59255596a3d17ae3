#include "loadingScreen.h"

loadingScreen* loadingScreen::ploadingScreen = nullptr;

loadingScreen* loadingScreen::getInstance() {
  if (!ploadingScreen) ploadingScreen = new loadingScreen();
  return ploadingScreen;
}
