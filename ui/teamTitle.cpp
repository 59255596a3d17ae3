/*
 * Draws the team badge: a circle tinted in the team's primary colour with the team's initial in
 * white, and the location and name to its right. setup() must run before draw().
 */
#include "teamTitle.h"

#include "fontManager.h"
#include "imageManager.h"
#include "ofGraphics.h"

void teamTitle::setup() {
  images = imageManager::getInstance();
  fonts = fontManager::getInstance();
}

void teamTitle::setTeam(teamData& t) { team = &t; }

void teamTitle::draw() {
  if (!team) return;  // nothing to show before a team is given
  ofFill();
  ofSetHexColor(team->primaryColor);
  // The 100 px circle at (40, 40) is centred on (90, 90), the point the initial is centred on
  // below.
  images->images[imageManager::WHITE_CIRCLE_SHADOW_MEDIUM].draw(40, 40, 100, 100);

  ofSetColor(255, 255, 255);
  ofxFreeType2& initialFont = fonts->brothers64;
  const int iw = initialFont.getStringWidth(team->initial);
  const int ih = initialFont.getStringHeight(team->initial);
  // The initial is centred by subtracting half its measured width and height from the circle's
  // centre.
  initialFont.drawString(team->initial, 90 - iw / 2, 90 - ih / 2);

  ofSetColor(0, 0, 0);
  fonts->futuraMedium21.drawString(team->location, 150, 60);
  fonts->futuraBold42.drawString(team->name, 150, 85);
}
