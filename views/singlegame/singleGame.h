// The single-game screen, fourth of the four views: the user's team badge, the date and opponent, BACK, the
// game circle with its players and replay sub-views, the view menu, and the loading screen while the game loads.
#pragma once
#include "subViewScreen.h"

class singleGameViewNormal;
class singleGameViewPlayers;
class singleGameViewReplay;
class fontManager;
class singleGameData;
class gameCircleVis;

class singleGame : public subViewScreen {
 public:
  void setup() override;
  void requested() override;
  void activate() override;
  void deactivate() override;
  void update() override;
  void draw() override;

  void drawGameInfo();

  singleGameViewNormal* getNormalView() { return normal; }
  singleGameViewPlayers* getPlayersView() { return players; }
  singleGameViewReplay* getReplayView() { return replay; }

 private:
  void startLoad() override;
  void touchWidgets(touchKind kind, ofTouchEventArgs& touch) override;

  singleGameViewNormal* normal = nullptr;
  singleGameViewPlayers* players = nullptr;
  singleGameViewReplay* replay = nullptr;
  fontManager* fonts = nullptr;
  singleGameData* data = nullptr;
  gameCircleVis* circle = nullptr;
};
