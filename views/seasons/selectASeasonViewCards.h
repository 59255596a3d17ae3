// The season cards as a carousel, one lying card per season, kept in step with the loader's current season
// both ways: tap the centred card to open its games (from 1980 on), a side card to centre it, drag to scroll.
#pragma once
#include <vector>

#include "baseView.h"
#include "seasonCard.h"

class ofxKolmoScrollFlow;
class selectASeasonData;
class zephlinController;

class selectASeasonViewCards : public baseView {
 public:
  void setup() override;
  void activate() override;
  void deactivate() override {}
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  void init();
  void createCards();
  // The next activation builds the cards again (a new team's seasons are loading).
  void unInit() { initialised = false; }

  // Cards travelling more than this sideways after a press are a drag, not a tap.
  static constexpr int kTapSlop = 25;
  // The first season whose centred card opens its games when tapped.
  static constexpr int kFirstTappableYear = 1980;

  bool isInitialised() const { return initialised; }
  bool isPressed() const { return pressed; }
  int getPressedCard() const { return pressedCard; }
  ofxKolmoScrollFlow* getCarousel() { return carousel; }
  std::vector<seasonCard>& getCards() { return cards; }

 private:
  bool initialised = false;
  int pressedCard = -1;
  bool pressed = false;
  float pressX = 0;
  ofxKolmoScrollFlow* carousel = nullptr;
  std::vector<seasonCard> cards;
  selectASeasonData* data = nullptr;
  zephlinController* controller = nullptr;
};
