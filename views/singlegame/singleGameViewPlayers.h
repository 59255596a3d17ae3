// The single game's players: the box score of both teams in four columns beside a smaller game circle;
// holding a name shows only that player's plate appearances on the circle.
#pragma once
#include <vector>

#include "baseView.h"
#include "playerButton.h"

class fontManager;
class singleGameData;
class gameCircleVis;

class singleGameViewPlayers : public baseView {
 public:
  void setup() override;
  void activate() override;
  void deactivate() override;
  void update() override {}
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  void createPlayerButtons();
  void clearPlayerButtons();
  void disablePlayerButtons();

  // Rows stop above the view menu: a long box score packs its rows closer.
  static constexpr int firstRowY = 250;
  static constexpr int lastRowBottom = 640;
  static int rowStep(int rows);

  const std::vector<playerButton>& getButtons() const { return buttons; }

 private:
  // Selects the first button under the finger and shows its player on the circle.
  void selectAt(ofTouchEventArgs& touch);

  std::vector<playerButton> buttons;
  int rowGap = 11;
  int homeBattingX = 525;
  int homePitchingX = 625;
  int awayBattingX = 750;
  int awayPitchingX = 850;
  int top = 200;
  fontManager* fonts = nullptr;
  singleGameData* data = nullptr;
  gameCircleVis* circle = nullptr;
};
