/*
 * Draws one carousel card about its centre: the plain card, its colour layer tinted in the team's
 * primary colour, then the gameInfo panel for the card's game, all inside one pushed matrix.
 */
#include "selectAGameCard.h"

#include "imageManager.h"
#include "ofGraphics.h"
#include "selectAGameData.h"

void selectAGameCard::setup() {
  images = imageManager::getInstance();
  data = selectAGameData::getInstance();
  info.setup(-(images->images[imageManager::CARD_BG_HORIZONTAL].width / 2), 60, true);
  width = 390;
  height = 286;
}

void selectAGameCard::draw(bool highlight) {
  ofPushMatrix();
  ofTranslate(x, y);
  ofScale(scale, scale);
  // x and y are the card's centre: shifting by half its size after scaling makes scale shrink or
  // grow the card about that point.
  ofTranslate(static_cast<int>(-width / 2), static_cast<int>(-height / 2));
  ofSetColor(255, 255, 255, 255);
  images->images[imageManager::CARD_BG_HORIZONTAL].draw(0, 0);
  ofSetHexColor(data->team.primaryColor);
  images->images[imageManager::CARD_BG_COLOR_HORIZONTAL].draw(0, 0);
  if (highlight) {
    ofSetColor(255, 255, 255, 50);
    images->images[imageManager::CARD_BG_COLOR_HORIZONTAL].draw(0, 0);
  }
  info.draw(gameIndex, static_cast<int>(width), static_cast<int>(height), 15);
  ofPopMatrix();
}
