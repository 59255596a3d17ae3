// The band across the lower season screen: one winning-percentage bar per season between the .250, .500
// and .750 guides, year ticks below; touching or dragging along it moves the current season.
#pragma once
#include "ofEvents.h"

class fontManager;
class selectASeasonData;

class selectASeasonTimeline {
 public:
  void setup();
  void draw();
  void touchDown(ofTouchEventArgs& touch);
  void touchMoved(ofTouchEventArgs& touch);
  void touchUp(ofTouchEventArgs& touch) {}
  void touchDoubleTap(ofTouchEventArgs& touch) {}

  // Strictly inside the band.
  bool inside(float tx, float ty) const;

  float x = 80;
  float y = 530;
  float width = 875;
  float height = 70;
  float barWidth = 7;
  float margin = 15;
  // Least room between two year labels.
  static constexpr int kLabelGap = 4;

 private:
  void scrub(ofTouchEventArgs& touch);
  // A label on both sides of the band at the given text top.
  void drawSideLabels(const char* label, int top);

  fontManager* fonts = nullptr;
  selectASeasonData* data = nullptr;
};
