// One season of the carousel: a lying card in the team colour with the season's info block on it.
#pragma once
#include "ofxKolmoAnimatedObject.h"
#include "seasonInfo.h"

class selectASeasonData;
class imageManager;
class fontManager;

class seasonCard : public ofxKolmoAnimatedObject {
 public:
  seasonCard();

  // Fixes the card's texts and badges from its season.
  void setInfo();
  // highlight marks the card under a pressed finger: the colour layer once more in white at alpha 50.
  void draw(bool highlight);

  // Position of the card's season in the loader's seasons; the carousel reads it as the card's index.
  int seasonIndex = 0;
  seasonInfo info;

 private:
  selectASeasonData* data = nullptr;
  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
};
