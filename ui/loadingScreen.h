// The screen shown in place of a view while its data loads, or the connection-error page (placeholder).
#pragma once
#include "ofEvents.h"

class loadingScreen {
 public:
  static loadingScreen* getInstance();
  void update(bool loadError) {}
  void draw() {}
  void touchDown(ofTouchEventArgs& touch) {}
  void touchMoved(ofTouchEventArgs& touch) {}
  void touchUp(ofTouchEventArgs& touch) {}

 private:
  loadingScreen() = default;
  static loadingScreen* ploadingScreen;
};
