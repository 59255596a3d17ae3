// The round play/pause button on the replay wheel's centre: a touch inside it starts or stops the replay.
#pragma once
#include "ofEvents.h"
#include "ofxKolmoAnimatedObject.h"

class imageManager;

class playPause : public ofxKolmoAnimatedObject {
 public:
  void setup();
  void activate();
  void deactivate() { playing = false; }
  void pause() { playing = false; }
  void draw();
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch) {}
  void touchUp(ofTouchEventArgs& touch) {}
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  bool isPlaying() const { return playing; }
  int getRadius() const { return radius; }

 private:
  bool playing = false;
  int radius = 0;
  imageManager* images = nullptr;
};
