// The horizontal touch carousel of the card screens: lays its objects out in slots around a centre, keeps
// the current object in the middle slot (wrapping around the list's ends), steps with the finger's drag and
// moves the objects there with tweens. It tells its owner which objects to draw, in which order.
#pragma once
#include <vector>

#include "ofEvents.h"
#include "ofxKolmoAnimatedObject.h"

class ofxKolmoScrollFlow {
 public:
  ofxKolmoScrollFlow() = default;
  ofxKolmoScrollFlow(const ofxKolmoScrollFlow&) = delete;
  ofxKolmoScrollFlow& operator=(const ofxKolmoScrollFlow&) = delete;

  // Stores the geometry and clears touching. visibleCount slots around the centre are shown (one fewer
  // when it is even); spacing is the distance between neighbouring slots in pixels.
  void setup(int centreX, int centreY, int areaWidth, int areaHeight, int visibleCount, int spacing);
  // After the owner filled objects, count and curObject: builds the slot buffer and lays the objects out
  // around curObject with tweens. Raises objectChanged.
  void initBuffer();
  // Places every slot's object: hidden slots and animate == false at once, visible ones with 25-frame
  // exponential ease-out tweens on x, y and scale.
  void setObjectParams(bool animate);
  void activate();
  // Removes every tween of the engine, not only the carousel's.
  void deactivate();
  // Refills the slots around curObject, re-lays them and raises objectChanged.
  void curObjectChanged(bool animate);
  // Makes object index current; ignored for the current index or an index outside 0..count-1.
  void setCurObject(int index, bool animate);
  int getCurObject() const { return curObject; }
  // Returns objectChanged and clears it.
  bool getCurObjectChanged();
  // The indexes of the visible objects in drawing order: the left side from the outermost slot inwards,
  // then the right side likewise, the centre object last. An object's index is its position in objects,
  // which is the index member the owners give each object as they append it.
  std::vector<int> getObjectDrawPositions() const;
  // The index of the top-most visible object whose scaled footprint holds (x, y), or -1. The footprint is
  // trunc(scale * width) by trunc(scale * height) about the object's centre with integer halves, open on
  // every edge: where two cards overlap the one drawn on top takes the touch.
  int objectUnder(float x, float y) const;

  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch);
  void touchDoubleTap(ofTouchEventArgs& touch) {}
  // Inside the touch area, the step point moves to (x, y).
  void pressDownEvent(int x, int y);
  // The drag: more than 50 px from the step point steps by whole 50 px (dragging left goes forward);
  // a smaller move advances every running tween by one extra frame instead.
  void pressMovedEvent(int x, int y);
  void mousePressed(ofMouseEventArgs& mouse);
  void mouseDragged(ofMouseEventArgs& mouse);
  void mouseMoved(ofMouseEventArgs& mouse) {}
  void mouseReleased(ofMouseEventArgs& mouse) {}

  // Strictly inside the touch area on both axes (integer halves).
  bool isInside(int x, int y) const;
  // Where slot s is laid out.
  int getSlotX(int slot) const;
  float getSlotScale(int slot) const;
  bool isSlotVisible(int slot) const;

  static const int kStepPixels = 50;
  static const int kTweenFrames = 25;
  static constexpr float kScaleStep = 0.085f;

  int centreX = 0;
  int centreY = 0;
  int areaWidth = 0;
  int areaHeight = 0;
  int spacing = 0;
  int curObject = 0;
  int count = 0;
  int visibleCount = 0;
  bool objectChanged = false;
  // The owner's objects in the owner's order; not owned. The owner fills objects, count and curObject.
  std::vector<ofxKolmoAnimatedObject*> objects;
  int centreSlot = 0;
  // Slot s holds the object drawn at position s (null where the owner gave fewer objects than count).
  std::vector<ofxKolmoAnimatedObject*> slots;
  bool touching = false;
  float pressX = 0, pressY = 0;

 private:
  // Position in objects of the object in each slot.
  std::vector<int> slotIndexes;
};
