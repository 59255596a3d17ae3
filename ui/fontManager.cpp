#include "fontManager.h"

fontManager* fontManager::pfontManager = nullptr;

fontManager* fontManager::getInstance() {
  if (!pfontManager) pfontManager = new fontManager();
  return pfontManager;
}
