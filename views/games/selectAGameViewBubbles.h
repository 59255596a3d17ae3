// The standings bubbles sub-view of the game screen: the league chart alone, or beside the chart of the
// team's division when the season has divisions.
#pragma once
#include "baseView.h"
#include "bubbleChart.h"
#include "contentBG.h"

class selectAGameData;

class selectAGameViewBubbles : public baseView {
 public:
  void setup() override;
  void activate() override;
  void deactivate() override;
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  struct box {
    int x, y, w, h;
  };
  // The league chart's box, and the division chart's when there are divisions.
  static box leagueBox(bool divisions);
  static box divisionBox();

  bubbleChart& getLeagueChart() { return leagueChart; }
  bubbleChart& getDivisionChart() { return divisionChart; }

 private:
  contentBG background;
  bubbleChart leagueChart;
  bubbleChart divisionChart;
  selectAGameData* data = nullptr;
};
