// The game screen, third of the four views: one team's season as game cards, standings bubbles or a
// standings list over the game timeline, with the team badge, "VIEW GAME", "BACK" and the view menu.
#pragma once
#include "selectAGameTimeline.h"
#include "selectButton.h"
#include "subViewScreen.h"

class selectAGameViewCards;
class selectAGameViewBubbles;
class selectAGameViewList;
class selectAGameData;

class selectAGame : public subViewScreen {
 public:
  void setup() override;
  void requested() override;
  void activate() override;
  void update() override;
  void draw() override;

  selectAGameTimeline& getTimeline() { return timeline; }
  selectButton& getViewGameButton() { return viewGameButton; }
  selectAGameViewCards* getCardsView() { return cardsView; }
  selectAGameViewBubbles* getBubblesView() { return bubblesView; }
  selectAGameViewList* getListView() { return listView; }

 private:
  void startLoad() override;
  void touchWidgets(touchKind kind, ofTouchEventArgs& touch) override;
  bool claimsPress(const ofTouchEventArgs& touch) const override;
  // Opens the selected game, when the season has one.
  void openCurrentGame();

  selectButton viewGameButton;
  selectAGameTimeline timeline;
  selectAGameViewCards* cardsView = nullptr;
  selectAGameViewBubbles* bubblesView = nullptr;
  selectAGameViewList* listView = nullptr;
  selectAGameData* data = nullptr;
};
