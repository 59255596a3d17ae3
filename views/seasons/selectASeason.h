// The season screen, second of the four views: one club's seasons under its badge, with "VIEW SEASON" and
// "BACK", the season timeline, the cards, radar and list sub-views with their view menu, and the loading
// screen while the club's seasons load.
#pragma once
#include <vector>

#include "baseView.h"
#include "selectASeasonTimeline.h"
#include "selectButton.h"
#include "teamTitle.h"
#include "viewMenu.h"

class selectASeasonViewCards;
class selectASeasonViewRadarChart;
class selectASeasonViewList;
class zephlinController;
class imageManager;
class selectASeasonData;
class fontManager;
class loadingScreen;

class selectASeason : public baseView {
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

  bool getLoaded() const { return loaded; }
  selectASeasonViewCards* getCardsView() { return cardsView; }
  selectASeasonViewRadarChart* getRadarView() { return radarView; }
  selectASeasonViewList* getListView() { return listView; }
  selectASeasonTimeline& getTimeline() { return timeline; }
  selectButton& getViewButton() { return viewButton; }
  selectButton& getBackButton() { return backButton; }
  viewMenu& getViewMenu() { return menu; }
  teamTitle& getTitle() { return title; }
  // The sub-view the controller names, or null for an id outside 0..2.
  baseView* currentSubView();

 private:
  bool loaded = false;
  // requested() has started this arrival's download.
  bool loadStarted = false;
  teamTitle title;
  selectButton viewButton;
  selectButton backButton;
  selectASeasonTimeline timeline;
  selectASeasonViewCards* cardsView = nullptr;
  selectASeasonViewRadarChart* radarView = nullptr;
  selectASeasonViewList* listView = nullptr;
  std::vector<baseView*> subViews;
  viewMenu menu;
  zephlinController* controller = nullptr;
  imageManager* images = nullptr;
  selectASeasonData* data = nullptr;
  fontManager* fonts = nullptr;
  loadingScreen* loading = nullptr;
};
