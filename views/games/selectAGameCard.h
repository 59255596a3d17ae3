// One game of the season as a lying card of the carousel: the card in the team colour with its score panel.
#pragma once
#include "gameInfo.h"
#include "ofxKolmoAnimatedObject.h"

class imageManager;
class selectAGameData;

class selectAGameCard : public ofxKolmoAnimatedObject {
 public:
  void setup();
  // highlight marks the card under a pressed finger: the colour layer once more in white at alpha 50.
  void draw(bool highlight);

  // Position of the card's game in the schedule; the carousel reads it as the card's index.
  int gameIndex = 0;
  gameInfo info;

 private:
  imageManager* images = nullptr;
  selectAGameData* data = nullptr;
};
