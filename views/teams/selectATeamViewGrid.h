// All teams at once: small cards lying on their side in six rows; tapping one opens its team.
#pragma once
#include "baseView.h"

class zephlinController;
class selectATeamData;
class teamCards;
class imageManager;

class selectATeamViewGrid : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;
  void touchDown(ofTouchEventArgs& touch) override;
  void touchMoved(ofTouchEventArgs& touch) override;
  void touchUp(ofTouchEventArgs& touch) override;
  void touchDoubleTap(ofTouchEventArgs& touch) override {}

  // Sends every card from wherever it is to its grid cell, turned on its side, over 10 frames.
  void tweenCards();

  int getCount() const { return count; }
  bool isPressed() const { return pressed; }
  int getPressedCard() const { return pressedCard; }

 private:
  // The cards this grid may touch: count, but never more than the store holds.
  int cardsShown() const;

  int count = 0;
  int pressedCard = -1;
  bool pressed = false;
  zephlinController* controller = nullptr;
  selectATeamData* teamList = nullptr;
  teamCards* cardStore = nullptr;
  imageManager* images = nullptr;
};
