/*
 * A single loading screen, created on first request, shows either a spinning wheel of fifteen
 * segments or an error message with a retry button. Each update takes the loader's error flag. On
 * error it polls the button and asks the controller to reload the view; otherwise it steps the lit
 * segment.
 */
#include "loadingScreen.h"

#include "fontManager.h"
#include "imageManager.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "zephlinController.h"

loadingScreen* loadingScreen::ploadingScreen = nullptr;

loadingScreen* loadingScreen::getInstance() {
  if (!ploadingScreen) ploadingScreen = new loadingScreen();
  return ploadingScreen;
}

loadingScreen::loadingScreen()
    : controller(zephlinController::getInstance()),
      images(imageManager::getInstance()),
      fonts(fontManager::getInstance()) {
  lastStepTime = 0;
  litSegment = 0;
  segmentCount = 15;
  // Placed once, centred 75 px below the middle of the window size at construction.
  retryButton.setup("RETRY", ofGetWidth() / 2, ofGetHeight() / 2 + 75, selectButton::alignCenter);
  error = false;
}

void loadingScreen::update(bool loadError) {
  error = loadError;
  if (loadError) {
    // Clearing error makes this frame's draw show the spinner; the next update overwrites it with
    // the loader's flag.
    if (retryButton.getSelected(true)) {
      error = false;
      controller->reloadView();
    }
    return;
  }
  const int now = static_cast<int>(ofGetElapsedTimeMillis());
  // More than 100 ms since the last step advances one segment, wrapping from 14 back to 0, so a
  // full turn takes at least 1.5 s.
  if (now - lastStepTime > 100) {
    litSegment = litSegment < segmentCount - 1 ? litSegment + 1 : 0;
    lastStepTime = static_cast<int>(ofGetElapsedTimeMillis());
  }
}

void loadingScreen::draw() {
  if (error)
    drawError();
  else
    drawLoader();
}

void loadingScreen::drawLoader() {
  const int w = ofGetWidth();
  const int h = ofGetHeight();
  for (int i = 0; i < segmentCount; ++i) {
    ofPushMatrix();
    ofTranslate(static_cast<float>(w / 2), static_cast<float>(h / 2 - 30));
    // Each segment turns 360/15 = 24 degrees further about a centre 30 px above the window's
    // middle.
    ofRotate(i * (360.0f / segmentCount), 0, 0, 1);
    if (i == litSegment)
      ofSetColor(0, 0, 0);
    else
      ofSetColor(150, 150, 150);
    ofFill();
    // Stretched to 6 × 15 and drawn 15 to 30 px out from the rotated centre, so the segments form
    // a ring.
    images->images[imageManager::PIXEL_LINE].draw(-3, -30, 6, 15);
    ofPopMatrix();
  }
  ofSetColor(0, 0, 0);
  fonts->futuraMedium21.drawTextArea("Loading...", 0, h / 2 + 50, w, 100, OF_TEXT_ALIGN_CENTER, true, false);
  fonts->futuraMedium16.drawTextArea("(Please Make Sure Your Internet Connection is Active.)", 0, h / 2 + 80, w, 100,
                                     OF_TEXT_ALIGN_CENTER, true, false);
}

void loadingScreen::drawError() {
  const std::string message =
      "Zephlin requires an active internet connection.\n Please check your connection and try again.";
  const int w = ofGetWidth();
  const int h = ofGetHeight();
  ofxFreeType2& font = fonts->futuraMedium21;
  // Centred by its measured width; for example, 600 px on a 1024 px window starts at x = 212.
  const int width = font.getStringWidth(message);
  ofSetColor(0, 0, 0);
  font.drawString(message, w / 2 - width / 2, h / 2);
  retryButton.draw();
}

void loadingScreen::touchDown(ofTouchEventArgs& touch) {
  if (error) retryButton.touchDown(touch);
}

void loadingScreen::touchMoved(ofTouchEventArgs& touch) {
  if (error) retryButton.touchMoved(touch);
}

void loadingScreen::touchUp(ofTouchEventArgs& touch) {
  if (error) retryButton.touchUp(touch);
}
