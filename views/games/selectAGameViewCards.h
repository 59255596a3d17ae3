// The game cards: the season's games as a carousel of lying cards kept in step with the selected game; tap
// the centred card to open its game, a side card to bring it to the centre, drag to scroll.
#pragma once
#include <vector>

#include "baseView.h"
#include "selectAGameCard.h"

class ofxKolmoScrollFlow;
class zephlinController;
class selectAGameData;

class selectAGameViewCards : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  // Builds the carousel for the current schedule unless it is built.
  void init();
  // The next activation builds the carousel anew.
  void unInit() { initialised = false; }
  void createCards();

  // Cards travelling more than this sideways after a press are a drag, not a tap.
  static constexpr int kTapSlop = 25;

  bool isInitialised() const { return initialised; }
  bool isPressed() const { return pressed; }
  int getPressedCard() const { return pressedCard; }
  ofxKolmoScrollFlow* getCarousel() { return carousel; }
  std::vector<selectAGameCard>& getCards() { return cards; }

 private:
  void openGame(int i);

  bool initialised = false;
  ofxKolmoScrollFlow* carousel = nullptr;
  std::vector<selectAGameCard> cards;
  zephlinController* controller = nullptr;
  selectAGameData* data = nullptr;
  int pressedCard = -1;
  bool pressed = false;
  float pressX = 0;
};
