// The tablet's window: opens the OpenGL surface through SDL and the plug-in library and owns the frame loop.
#pragma once
#include <SDL/SDL.h>

#include "ofAppBaseWindow.h"

class ofxWebOSAppWindow : public ofAppBaseWindow {
 public:
  ofxWebOSAppWindow();
  virtual ~ofxWebOSAppWindow();

  void setupOpenGL(int w, int h, int mode) override;
  void initializeWindow() override;
  void runAppViaInfiniteLoop(ofPtr<ofBaseApp> app) override;
  void hideCursor() override;
  void showCursor() override;
  void setWindowPosition(int x, int y) override;
  void setWindowShape(int w, int h) override;
  int getFrameNum() override;
  float getFrameRate() override;
  double getLastFrameTime() override;
  ofPoint getWindowPosition() override;
  ofPoint getWindowSize() override;
  ofPoint getScreenSize() override;
  int getWidth() override;
  int getHeight() override;
  void setFrameRate(float fps) override;
  void setWindowTitle(std::string title) override;
  int getWindowMode() override;
  void enableSetupScreen() override;
  void disableSetupScreen() override;

  // The loop in pieces, so that a harness can run the real frames one at a time.
  void startApp(ofPtr<ofBaseApp> app);
  void runOnePass();
  void handleEvent(SDL_Event& event);
  void pace();
  void estimateFrameRate();

  void touchDownHandler(SDL_Event& event);
  void touchMoveHandler(SDL_Event& event);
  void touchUpHandler(SDL_Event& event);
  void touchDoubleTapHandler(SDL_Event& event);
  void keyDownHandler(SDL_Event& event);
  static void exitApp();
};
