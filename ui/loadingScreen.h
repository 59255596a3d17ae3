// The screen a top-level view shows while its data loads: a spinner with two lines of text, or the
// connection-error page whose RETRY button asks for the view again.
#pragma once
#include "ofEvents.h"
#include "selectButton.h"

class zephlinController;
class imageManager;
class fontManager;

class loadingScreen {
 public:
  static loadingScreen* getInstance();

  // Once per frame while the view's data is not loaded, with its loader's error flag.
  void update(bool loadError);
  void draw();
  void drawLoader();
  void drawError();

  // Acted on only while the error page shows.
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);

  int getLitSegment() const { return litSegment; }
  int getSegmentCount() const { return segmentCount; }
  bool isShowingError() const { return error; }
  selectButton& getRetryButton() { return retryButton; }

 private:
  loadingScreen();
  static loadingScreen* ploadingScreen;

  int segmentCount = 15;
  int litSegment = 0;
  int lastStepTime = 0;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  selectButton retryButton;
  bool error = false;
};
