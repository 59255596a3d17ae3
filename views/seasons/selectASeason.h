// The season screen, second of the four views: one club's seasons under its badge, with "VIEW SEASON" and
// "BACK", the season timeline, the cards, radar and list sub-views with their view menu, and the loading
// screen while the club's seasons load.
#pragma once
#include "selectASeasonTimeline.h"
#include "selectButton.h"
#include "subViewScreen.h"

class selectASeasonViewCards;
class selectASeasonViewRadarChart;
class selectASeasonViewList;
class selectASeasonData;

class selectASeason : public subViewScreen {
 public:
  void setup() override;
  void requested() override;
  void activate() override;
  void update() override;
  void draw() override;

  selectASeasonViewCards* getCardsView() { return cardsView; }
  selectASeasonViewRadarChart* getRadarView() { return radarView; }
  selectASeasonViewList* getListView() { return listView; }
  selectASeasonTimeline& getTimeline() { return timeline; }
  selectButton& getViewButton() { return viewButton; }

 private:
  void startLoad() override;
  void touchWidgets(touchKind kind, ofTouchEventArgs& touch) override;

  selectButton viewButton;
  selectASeasonTimeline timeline;
  selectASeasonViewCards* cardsView = nullptr;
  selectASeasonViewRadarChart* radarView = nullptr;
  selectASeasonViewList* listView = nullptr;
  selectASeasonData* data = nullptr;
};
