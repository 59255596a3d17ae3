/*
 * Removes this object's tweens when it is destroyed and sets its centre from integers.
 */
#include "ofxKolmoAnimatedObject.h"

#include "Tweenzor.h"

ofxKolmoAnimatedObject::~ofxKolmoAnimatedObject() { Tweenzor::removeTweensIn(this, sizeof(ofxKolmoAnimatedObject)); }

void ofxKolmoAnimatedObject::setPos(int x, int y) {
  this->x = static_cast<float>(x);
  this->y = static_cast<float>(y);
}
