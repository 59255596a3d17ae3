// The replay's bar timeline of all events: played events at their result heights in the batting team's colour,
// those to come as stubs, inning marks below; touching or sliding along it moves the replay cursor.
#pragma once
#include "ofEvents.h"

class fontManager;
class singleGameData;

class eventTimeline {
 public:
  void setup(int x, int y);
  void activate();
  void draw();
  void drawLabels();
  int getBarHeight(int event);
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch) { touching = false; }
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  // The event under a touch at screen x (any value: the loader ignores those outside the list).
  int eventAt(float touchX) const;
  // Left edge of event i's bar.
  int barX(int event) const;

  int x = 0, y = 0, width = 625, height = 80;
  float spacing = 0;
  float unitHeight = 0;
  bool touching = false;

 private:
  fontManager* fonts = nullptr;
  singleGameData* data = nullptr;
};
