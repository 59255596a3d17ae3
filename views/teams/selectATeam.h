// The team screen, first of the four views: frames the cards, grid and map sub-views, their view menu and
// the loading screen shown while the team list loads.
#pragma once
#include <vector>

#include "baseView.h"
#include "viewMenu.h"

class selectATeamViewCards;
class selectATeamViewGrid;
class selectATeamViewMap;
class zephlinController;
class selectATeamData;
class imageManager;
class teamCards;
class loadingScreen;

class selectATeam : public baseView {
 public:
  void setup() override;
  void activate() override;
  void deactivate() override {}
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override;

  void deactivateViews();

  bool getCardsCreated() const { return cardsCreated; }
  bool getLoaded() const { return loaded; }
  selectATeamViewCards* getCardsView() { return cardsView; }
  selectATeamViewGrid* getGridView() { return gridView; }
  selectATeamViewMap* getMapView() { return mapView; }
  viewMenu& getViewMenu() { return menu; }
  // The sub-view the controller names, or null for an id outside 0..2.
  baseView* currentSubView();

 private:
  bool cardsCreated = false;
  bool loaded = false;
  selectATeamViewCards* cardsView = nullptr;
  selectATeamViewGrid* gridView = nullptr;
  selectATeamViewMap* mapView = nullptr;
  std::vector<baseView*> subViews;
  viewMenu menu;
  zephlinController* controller = nullptr;
  selectATeamData* teamList = nullptr;
  imageManager* images = nullptr;
  teamCards* cardStore = nullptr;
  loadingScreen* loading = nullptr;
};
