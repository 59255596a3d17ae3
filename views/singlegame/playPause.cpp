/*
 * Flips between play and pause on a touch within radius of its centre, and draws the image of the
 * state it is in around that centre.
 */
#include "playPause.h"

#include <cmath>

#include "imageManager.h"
#include "ofGraphics.h"

void playPause::setup() {
  images = imageManager::getInstance();
  playing = false;
}

// Half the play image's width; until activate runs radius stays 0, so no touch can be closer than
// it and none toggles.
void playPause::activate() { radius = images->images[imageManager::PLAY_BUTTON].width / 2; }

void playPause::touchDown(ofTouchEventArgs& touch) {
  const float dx = touch.x - x, dy = touch.y - y;
  if (std::sqrt(dx * dx + dy * dy) < radius) playing = !playing;
}

void playPause::draw() {
  ofPushMatrix();
  ofTranslate(std::trunc(x), std::trunc(y), 1);
  ofRotateZ(rotation);
  ofScale(scale, scale, 1);
  ofSetColor(255, 255, 255);
  images->images[playing ? imageManager::PAUSE_BUTTON : imageManager::PLAY_BUTTON].draw(static_cast<float>(-radius),
                                                                                        static_cast<float>(-radius));
  ofPopMatrix();
}
