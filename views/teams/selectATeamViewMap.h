// The teams as coloured circles on a map: an overview at screen width, a full-size map to drag and fling
// (double tap), and one team enlarged and centred (tap a circle); tapping the enlarged circle opens the team.
#pragma once
#include "baseView.h"
#include "ofPoint.h"
#include "teamMap.h"

class zephlinController;
class selectATeamData;
class imageManager;
class teamCards;

class selectATeamViewMap : public baseView {
 public:
  enum { overview = 0, zoomed = 1, selected = 2 };

  void setup() override;
  void activate() override;
  void update() override {}
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override;

  // Centres the map point under (x, y) at full size, at once.
  void zoomIn(int x, int y);
  void zoomOut();
  // Hit test of the current mode at a screen point; updates the selected card and returns whether one was hit.
  bool checkForItemSelected(int x, int y);
  void tweenToSelectedItem();
  void setCardModes();

  // A touch that travels more than this from where it began is a drag.
  static constexpr int kTapSlop = 10;

  int getMode() const { return mode; }
  float getOffsetX() const { return offsetX; }
  float getOffsetY() const { return offsetY; }
  float getCardLayerScale() const { return cardLayerScale; }
  int getSelectedCard() const { return selectedCard; }
  bool isTap() const { return tap; }
  bool isTouching() const { return touching; }
  const teamMap& getMap() const { return map; }

 private:
  bool validCard(int i) const;
  // The number of cards with a team behind them.
  int cardCount() const;

  int mode = overview;
  teamMap map;
  float offsetX = 0, offsetY = 0;
  float cardLayerScale = 0.52f;
  int selectedCard = -1;
  bool tap = false;
  ofPoint lastTouch;
  ofPoint touchDownPoint;
  bool touching = false;
  bool doubleTapped = false;
  zephlinController* controller = nullptr;
  selectATeamData* teamList = nullptr;
  imageManager* images = nullptr;
  teamCards* cardStore = nullptr;
};
