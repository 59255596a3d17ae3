// The team cards as a carousel of upright cards with a "VIEW TEAM" button: tap the centred card (or the button)
// to open its team, tap a side card to bring it to the centre, drag to scroll.
#pragma once
#include "baseView.h"
#include "selectButton.h"

class ofxKolmoScrollFlow;
class zephlinController;
class selectATeamData;
class teamCards;

class selectATeamViewCards : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  void init();
  void rotateCards();
  void drawCards();

  // Cards travelling more than this sideways after a press are a drag, not a tap.
  static constexpr int kTapSlop = 25;

  bool isInitialised() const { return initialised; }
  bool isPressed() const { return pressed; }
  int getPressedCard() const { return pressedCard; }
  ofxKolmoScrollFlow* getCarousel() { return carousel; }
  selectButton& getViewButton() { return viewButton; }

 private:
  // Opens the team at index i of the list (nothing for an index the list does not hold).
  void openTeam(int i);
  // Whether the carousel still points at the store's cards as they are now.
  bool carouselMatchesCards() const;

  bool initialised = false;
  int pressedCard = -1;
  bool pressed = false;
  float pressX = 0;
  ofxKolmoScrollFlow* carousel = nullptr;
  selectButton viewButton;
  zephlinController* controller = nullptr;
  selectATeamData* teamList = nullptr;
  teamCards* cardStore = nullptr;
};
