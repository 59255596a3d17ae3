// The game screen, third of the four views: one team's season as game cards, standings bubbles or a
// standings list over the game timeline, with the team badge, "VIEW GAME", "BACK" and the view menu.
#pragma once
#include <vector>

#include "baseView.h"
#include "selectAGameTimeline.h"
#include "selectButton.h"
#include "teamTitle.h"
#include "viewMenu.h"

class selectAGameViewCards;
class selectAGameViewBubbles;
class selectAGameViewList;
class zephlinController;
class imageManager;
class selectAGameData;
class loadingScreen;

class selectAGame : public baseView {
 public:
  void setup() override;
  void requested() override;
  void activate() override;
  void deactivate() override { deactivateViews(); }
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  void deactivateViews();

  bool getLoaded() const { return loaded; }
  selectAGameTimeline& getTimeline() { return timeline; }
  selectButton& getViewGameButton() { return viewGameButton; }
  selectButton& getBackButton() { return backButton; }
  viewMenu& getViewMenu() { return menu; }
  selectAGameViewCards* getCardsView() { return cardsView; }
  selectAGameViewBubbles* getBubblesView() { return bubblesView; }
  selectAGameViewList* getListView() { return listView; }
  // The sub-view the controller names, or null for an id outside 0..2.
  baseView* currentSubView();

 private:
  // Opens the selected game, when the season has one.
  void openCurrentGame();

  bool loaded = false;
  // requested() has started this arrival's download.
  bool loadStarted = false;
  teamTitle title;
  selectButton viewGameButton;
  selectButton backButton;
  selectAGameTimeline timeline;
  selectAGameViewCards* cardsView = nullptr;
  selectAGameViewBubbles* bubblesView = nullptr;
  selectAGameViewList* listView = nullptr;
  std::vector<baseView*> subViews;
  viewMenu menu;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  selectAGameData* data = nullptr;
  loadingScreen* loading = nullptr;
};
