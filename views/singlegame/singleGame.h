// The single-game screen, fourth of the four views: the user's team badge, the date and opponent, BACK, the
// game circle with its players and replay sub-views, the view menu, and the loading screen while the game loads.
#pragma once
#include <vector>

#include "baseView.h"
#include "selectButton.h"
#include "teamTitle.h"
#include "viewMenu.h"

class singleGameViewNormal;
class singleGameViewPlayers;
class singleGameViewReplay;
class zephlinController;
class imageManager;
class fontManager;
class singleGameData;
class gameCircleVis;
class loadingScreen;

class singleGame : public baseView {
 public:
  void setup() override;
  void requested() override;
  void activate() override;
  void deactivate() override;
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  void deactivateViews();
  void drawGameInfo();

  bool getLoaded() const { return loaded; }
  selectButton& getBackButton() { return backButton; }
  viewMenu& getViewMenu() { return menu; }
  singleGameViewNormal* getNormalView() { return normal; }
  singleGameViewPlayers* getPlayersView() { return players; }
  singleGameViewReplay* getReplayView() { return replay; }
  // The sub-view the controller names, or null for an id outside 0..2.
  baseView* currentSubView();

 private:
  bool loaded = false;
  // requested() has started this arrival's download.
  bool loadStarted = false;
  teamTitle title;
  selectButton backButton;
  viewMenu menu;
  singleGameViewNormal* normal = nullptr;
  singleGameViewPlayers* players = nullptr;
  singleGameViewReplay* replay = nullptr;
  std::vector<baseView*> views;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  singleGameData* data = nullptr;
  gameCircleVis* circle = nullptr;
  loadingScreen* loading = nullptr;
};
