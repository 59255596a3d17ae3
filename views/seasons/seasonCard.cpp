/*
 * Builds and draws one season card. The constructor fixes its 390 by 286 size and sets up its info
 * block in card mode. draw stacks the background, the team-coloured layer and that block under the
 * card's own position and scale.
 */
#include "seasonCard.h"

#include "fontManager.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "selectASeasonData.h"

seasonCard::seasonCard()
    : data(selectASeasonData::getInstance()), images(imageManager::getInstance()), fonts(fontManager::getInstance()) {
  width = 390;
  height = 286;
  // 195 is half the card's width, so the block's centred texts sit on the card's middle line.
  info.setup(195, 20, true);
}

void seasonCard::setInfo() { info.setInfo(seasonIndex); }

void seasonCard::draw(bool highlight) {
  ofPushMatrix();
  ofTranslate(x, y);
  ofScale(scale, scale, 1);
  // Shifting back by half the size makes (x, y) the card's centre, so scale grows and shrinks the
  // card about its middle.
  ofTranslate(static_cast<int>(-width / 2), static_cast<int>(-height / 2));
  ofSetColor(255, 255, 255, 255);
  images->images[imageManager::CARD_BG_HORIZONTAL].draw(0, 0);
  ofSetHexColor(data->team.primaryColor);
  images->images[imageManager::CARD_BG_COLOR_HORIZONTAL].draw(0, 0);
  if (highlight) {
    ofSetColor(255, 255, 255, 50);
    images->images[imageManager::CARD_BG_COLOR_HORIZONTAL].draw(0, 0);
  }
  info.draw();
  ofPopMatrix();
}
