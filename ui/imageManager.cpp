#include "imageManager.h"

imageManager* imageManager::pimageManager = nullptr;

imageManager* imageManager::getInstance() {
  if (!pimageManager) pimageManager = new imageManager();
  return pimageManager;
}
