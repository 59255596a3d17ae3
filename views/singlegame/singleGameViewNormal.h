// The single game's first sub-view: the game circle alone, in the middle of the screen, all events coloured.
#pragma once
#include "baseView.h"

class gameCircleVis;

class singleGameViewNormal : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;

 private:
  gameCircleVis* circle = nullptr;
};
