// The window base the runner drives; a platform window overrides what it supports.
#pragma once
#include <string>

#include "ofBaseApp.h"
#include "ofConstants.h"
#include "ofPoint.h"

// Every operation does nothing or returns zero, an empty point or the default orientation. A
// window that overrides nothing can still be driven by the runner, which calls through it
// unconditionally once bound.
class ofAppBaseWindow {
 public:
  virtual ~ofAppBaseWindow() {}
  virtual void setupOpenGL(int w, int h, int screenMode) {}
  virtual void initializeWindow() {}
  // The default returns at once, so with a window that does not override it, ofRunApp returns to
  // its caller instead of looping.
  virtual void runAppViaInfiniteLoop(ofPtr<ofBaseApp> app) {}
  virtual void hideCursor() {}
  virtual void showCursor() {}
  virtual void setWindowPosition(int x, int y) {}
  virtual void setWindowShape(int w, int h) {}
  virtual int getFrameNum() { return 0; }
  virtual float getFrameRate() { return 0; }
  virtual double getLastFrameTime() { return 0.0; }
  virtual ofPoint getWindowPosition() { return ofPoint(); }
  virtual ofPoint getWindowSize() { return ofPoint(); }
  virtual ofPoint getScreenSize() { return ofPoint(); }
  virtual void setOrientation(ofOrientation orientation) {}
  virtual ofOrientation getOrientation() { return OF_ORIENTATION_DEFAULT; }
  virtual bool doesHWOrientation() { return false; }
  virtual int getWidth() { return 0; }
  virtual int getHeight() { return 0; }
  virtual void setFrameRate(float targetRate) {}
  virtual void setWindowTitle(std::string title) {}
  virtual int getWindowMode() { return 0; }
  virtual void setFullscreen(bool fullscreen) {}
  virtual void toggleFullscreen() {}
  virtual void enableSetupScreen() {}
  virtual void disableSetupScreen() {}
};
