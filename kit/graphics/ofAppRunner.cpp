#include "ofAppRunner.h"

#include <FreeImage.h>

#include <cstdlib>

#include "ofMath.h"
#include "ofMemory.h"
#include "ofUtils.h"

namespace {
// The window lives on main's stack: the kit holds it without ever deleting it.
ofPtr<ofAppBaseWindow> gWindow;
ofPtr<ofBaseApp> gApp;

void exitHandler() {
  // The app stops its threads first: the image library is shut down under none of them.
  ofNotifyExit();
  FreeImage_DeInitialise();
}
}  // namespace

void ofNotifySetup() {
  ofEventArgs args;
  if (gApp) gApp->setup();
  ofNotifyEvent(ofEvents().setup, args);
}

void ofNotifyUpdate() {
  ofEventArgs args;
  if (gApp) gApp->update();
  ofNotifyEvent(ofEvents().update, args);
}

void ofNotifyDraw() {
  ofEventArgs args;
  if (gApp) gApp->draw();
  ofNotifyEvent(ofEvents().draw, args);
}

void ofNotifyExit() {
  ofEventArgs args;
  if (gApp) gApp->exit();
  ofNotifyEvent(ofEvents().exit, args);
}

void ofSetupOpenGL(ofAppBaseWindow* window, int w, int h, int screenMode) {
  gWindow = ofPtr<ofAppBaseWindow>(window, [](ofAppBaseWindow*) {});
  ofKeepFreedMemory();
  window->setupOpenGL(w, h, screenMode);
}

ofPtr<ofBaseApp> ofPrepareApp(ofBaseApp* app) {
  gApp = ofPtr<ofBaseApp>(app);
  FreeImage_Initialise();
  std::atexit(exitHandler);
  if (gWindow) gWindow->initializeWindow();
  ofSeedRandom();
  ofResetElapsedTimeCounter();
  return gApp;
}

void ofRunApp(ofBaseApp* app) {
  ofPtr<ofBaseApp> owned = ofPrepareApp(app);
  if (gWindow) gWindow->runAppViaInfiniteLoop(owned);
}

ofBaseApp* ofGetAppPtr() { return gApp.get(); }
void ofSetFrameRate(int targetRate) {
  if (gWindow) gWindow->setFrameRate(static_cast<float>(targetRate));
}
// Layouts are written for the tablet's screen; without a window they still see it.
int ofGetWidth() { return gWindow ? gWindow->getWidth() : 1024; }
int ofGetHeight() { return gWindow ? gWindow->getHeight() : 768; }
