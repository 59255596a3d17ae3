// The base of everything the tween engine moves (cards, the game circle, the play button): a centre,
// a size, a scale and a rotation as plain floats that tweens drive directly.
#pragma once

class ofxKolmoAnimatedObject {
 public:
  ofxKolmoAnimatedObject() = default;
  ofxKolmoAnimatedObject(const ofxKolmoAnimatedObject&) = default;
  ofxKolmoAnimatedObject& operator=(const ofxKolmoAnimatedObject&) = default;
  // Removes the tweens on this object's fields, so that none writes into released memory. Fields a
  // subclass tweens itself are its own to remove.
  virtual ~ofxKolmoAnimatedObject();

  virtual void update() {}
  void setPos(int x, int y);

  float x = 0;       // centre
  float y = 0;       // centre
  float width = 0;   // unscaled
  float height = 0;  // unscaled
  float scale = 1.0f;
  float rotation = 0;  // degrees about the screen normal
};
