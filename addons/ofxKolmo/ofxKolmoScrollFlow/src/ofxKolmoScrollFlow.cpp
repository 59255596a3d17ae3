/*
 * Lays out a carousel of animated objects in count slots along a row centred on (centreX,
 * centreY), spaced by spacing and shrunk by kScaleStep for each slot away from the centre slot.
 * curObject is the object in the centre slot: curObjectChanged rotates the objects into slots
 * around it, and setObjectParams tweens the visible slots to their places and snaps the rest.
 * Drags inside the area move curObject one step per kStepPixels and set objectChanged, which
 * getCurObjectChanged reads and clears. setup and then initBuffer, after objects and count are
 * set, must come before the slots are used.
 */
#include "ofxKolmoScrollFlow.h"

#include <cstdlib>

#include "Tweenzor.h"

namespace {
// Example: wrap(-1, 5) = 4; n must be positive.
int wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

void ofxKolmoScrollFlow::setup(int centreX, int centreY, int areaWidth, int areaHeight, int visibleCount, int spacing) {
  this->centreX = centreX;
  this->centreY = centreY;
  this->areaWidth = areaWidth;
  this->areaHeight = areaHeight;
  this->visibleCount = visibleCount;
  this->spacing = spacing;
  touching = false;
}

void ofxKolmoScrollFlow::initBuffer() {
  // A negative count is taken as 0 slots.
  int n = count > 0 ? count : 0;
  slots.assign(n, nullptr);
  slotIndexes.assign(n, -1);
  for (int s = 0; s < n && s < static_cast<int>(objects.size()); s++) {
    slots[s] = objects[s];
    slotIndexes[s] = s;
  }
  // The centre slot is count / 2: 5 gives 2, and 4 gives 2 as well.
  centreSlot = count / 2;
  setObjectParams(true);
  curObjectChanged(true);
}

int ofxKolmoScrollFlow::getSlotX(int slot) const {
  int n = static_cast<int>(slots.size());
  // Example: spacing 100 and centreX 400 with n = 5 put slots 0..4 at 200..600; n = 4 also spans
  // 400, putting them at 200..500 with centre slot 2 at centreX.
  int span = spacing * (n % 2 == 0 ? n : n - 1);
  return centreX + slot * spacing - span / 2;
}

float ofxKolmoScrollFlow::getSlotScale(int slot) const {
  return 1.0f - static_cast<float>(std::abs(centreSlot - slot)) * kScaleStep;
}

bool ofxKolmoScrollFlow::isSlotVisible(int slot) const {
  // visibleCount 5 shows the centre slot plus 2 on each side; an even count rounds down, so 4
  // shows only 1 on each side.
  int half = (visibleCount - 1) / 2;
  return slot >= centreSlot - half && slot <= centreSlot + half;
}

void ofxKolmoScrollFlow::setObjectParams(bool animate) {
  for (int s = 0; s < static_cast<int>(slots.size()); s++) {
    ofxKolmoAnimatedObject* o = slots[s];
    if (o == nullptr) continue;
    float tx = static_cast<float>(getSlotX(s));
    float ty = static_cast<float>(centreY);
    float ts = getSlotScale(s);
    // Hidden slots and non-animated calls cancel any pending tweens and jump into place, so
    // objects entering or leaving view never slide across.
    if (!isSlotVisible(s) || !animate) {
      Tweenzor::removeTweens(&o->x);
      Tweenzor::removeTweens(&o->y);
      Tweenzor::removeTweens(&o->scale);
      o->x = tx;
      o->y = ty;
      o->scale = ts;
    } else {
      Tweenzor::add(&o->x, o->x, tx, 0, kTweenFrames, EASE_OUT_EXPO);
      Tweenzor::add(&o->y, o->y, ty, 0, kTweenFrames, EASE_OUT_EXPO);
      Tweenzor::add(&o->scale, o->scale, ts, 0, kTweenFrames, EASE_OUT_EXPO);
    }
  }
}

void ofxKolmoScrollFlow::activate() { setObjectParams(true); }

void ofxKolmoScrollFlow::deactivate() { Tweenzor::removeAllTweens(); }

void ofxKolmoScrollFlow::curObjectChanged(bool animate) {
  int n = static_cast<int>(slots.size());
  // A full modulo rather than one add or subtract, so that a curObject the owner set out of range cannot
  // index outside the buffer.
  for (int k = 0; k < n; k++) {
    // Object k goes into slot centreSlot + k - curObject, wrapped: with n 5, centreSlot 2 and
    // curObject 3, object 3 lands in slot 2, 4 in 3, 0 in 4 and 1 in 0. A slot without an object
    // gets null and -1.
    int s = wrap(centreSlot + k - curObject, n);
    bool given = k < static_cast<int>(objects.size());
    slots[s] = given ? objects[k] : nullptr;
    slotIndexes[s] = given ? k : -1;
  }
  setObjectParams(animate);
  objectChanged = true;
}

void ofxKolmoScrollFlow::setCurObject(int index, bool animate) {
  // Ignored while curObject is itself out of range, and for an index that is out of range or
  // already current.
  if (curObject < 0 || curObject >= count) return;
  if (index < 0 || index >= count || index == curObject) return;
  curObject = index;
  curObjectChanged(animate);
}

bool ofxKolmoScrollFlow::getCurObjectChanged() {
  bool changed = objectChanged;
  objectChanged = false;
  return changed;
}

// Returns object indexes from the far left slot inward, then from the far right slot inward, with
// the centre last, so nearer objects draw over farther ones.
std::vector<int> ofxKolmoScrollFlow::getObjectDrawPositions() const {
  std::vector<int> order;
  int n = static_cast<int>(slots.size());
  int half = (visibleCount - 1) / 2;
  auto take = [&](int s) {
    if (s >= 0 && s < n && slotIndexes[s] >= 0) order.push_back(slotIndexes[s]);
  };
  for (int s = centreSlot - half; s < centreSlot; s++) take(s);
  for (int s = centreSlot + half; s > centreSlot; s--) take(s);
  take(centreSlot);
  return order;
}

int ofxKolmoScrollFlow::objectUnder(float x, float y) const {
  const std::vector<int> order = getObjectDrawPositions();
  // Top-most first: the reverse of the drawing order.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it < 0 || *it >= static_cast<int>(objects.size()) || objects[*it] == nullptr) continue;
    const ofxKolmoAnimatedObject& o = *objects[*it];
    // The hit box is the scaled size centred on the object's x and y, with halves truncated; the
    // strict comparisons exclude its edges.
    const int w = static_cast<int>(o.scale * o.width);
    const int left = static_cast<int>(o.x - static_cast<float>(w / 2));
    const int h = static_cast<int>(o.scale * o.height);
    const int top = static_cast<int>(o.y - static_cast<float>(h / 2));
    if (left < x && x < left + w && top < y && y < top + h) return *it;
  }
  return -1;
}

bool ofxKolmoScrollFlow::isInside(int x, int y) const {
  int halfW = areaWidth / 2;
  int halfH = areaHeight / 2;
  return centreX - halfW < x && x < centreX + halfW && centreY - halfH < y && y < centreY + halfH;
}

void ofxKolmoScrollFlow::touchDown(ofTouchEventArgs& touch) {
  pressDownEvent(static_cast<int>(touch.x), static_cast<int>(touch.y));
  touching = true;
}

void ofxKolmoScrollFlow::touchMoved(ofTouchEventArgs& touch) {
  if (touching) pressMovedEvent(static_cast<int>(touch.x), static_cast<int>(touch.y));
}

void ofxKolmoScrollFlow::touchUp(ofTouchEventArgs& touch) { touching = false; }

// A press outside the area keeps the previous press point.
void ofxKolmoScrollFlow::pressDownEvent(int x, int y) {
  if (!isInside(x, y)) return;
  pressX = static_cast<float>(x);
  pressY = static_cast<float>(y);
}

void ofxKolmoScrollFlow::pressMovedEvent(int x, int y) {
  if (!isInside(x, y)) return;
  // d is positive when the pointer moves left. Steps are d / kStepPixels truncated toward zero, so
  // a drag of 2.5 steps moves two objects, wrapped modulo count.
  int d = static_cast<int>(pressX - static_cast<float>(x));
  if (std::abs(d) <= kStepPixels) {
    Tweenzor::update();
    return;
  }
  int next = curObject + d / kStepPixels;
  if (next == curObject) return;
  // An empty carousel has nothing to step to (and nothing to wrap around).
  if (count <= 0) return;
  curObject = wrap(next, count);
  curObjectChanged(true);
  // The press point resets here, so the next step is measured from this position.
  pressX = static_cast<float>(x);
  pressY = static_cast<float>(y);
}

void ofxKolmoScrollFlow::mousePressed(ofMouseEventArgs& mouse) {
  pressDownEvent(static_cast<int>(mouse.x), static_cast<int>(mouse.y));
}

void ofxKolmoScrollFlow::mouseDragged(ofMouseEventArgs& mouse) {
  pressMovedEvent(static_cast<int>(mouse.x), static_cast<int>(mouse.y));
}
