/*
 * Draws one team card in one of four looks, centred on the card's animated x and y and transformed
 * by its scale and rotation. draw sets up that transform and dispatches on view. Each look fetches
 * its team through record and draws nothing when teamIndex no longer names a team. Upright and
 * lying cards share the background and colour layers in drawCard and then differ only in their
 * text. The circles draw a tinted disc image sized by circleRadius or selectedRadius, and every
 * name goes through drawNameToFit to shrink to that look's limit.
 */
#include "teamCard.h"

#include "fontManager.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "ofxKolmoToUpper.h"
#include "selectATeamData.h"
#include "teamLayout.h"

teamCard::teamCard()
    : teamList(selectATeamData::getInstance()), images(imageManager::getInstance()), fonts(fontManager::getInstance()) {
  // A lying card keeps these same numbers; its rotation swaps them on screen.
  width = static_cast<float>(images->images[imageManager::CARD_BG_VERTICAL].width);
  height = static_cast<float>(images->images[imageManager::CARD_BG_VERTICAL].height);
}

void teamCard::setcurView(int v) { view = v; }
int teamCard::getcurView() const { return view; }

const team* teamCard::record() const {
  if (teamIndex < 0 || teamIndex >= static_cast<int>(teamList->teams.size())) return nullptr;
  return &teamList->teams[teamIndex];
}

void teamCard::draw(bool highlight) {
  ofPushMatrix();
  ofTranslate(x, y);
  // Scaling comes before rotation; the grid uses a scale of 0.28 and a rotation of −90.
  ofScale(scale, scale, 1);
  ofRotateZ(rotation);
  switch (view) {
    case verticalCard:
    case horizontalCard: drawCard(highlight); break;
    case circle: drawCircle(highlight); break;
    case circleSelected: drawCircleSelected(highlight); break;
    // An unknown view draws nothing.
    default: break;
  }
  ofPopMatrix();
}

void teamCard::drawCard(bool highlight) {
  const team* t = record();
  if (!t) return;
  ofSetColor(255, 255, 255);
  // The image's top-left corner goes at minus half its size, so its centre sits on the card's
  // origin.
  images->images[imageManager::CARD_BG_VERTICAL].draw(-width / 2, -height / 2);
  // The colour layer drawn next is tinted with the team's primaryColor.
  ofSetHexColor(t->primaryColor);
  images->images[imageManager::CARD_BG_COLOR_VERTICAL].draw(-width / 2, -height / 2);
  if (highlight) {
    // The highlight draws the same layer again in translucent white, which lightens the card.
    ofSetColor(255, 255, 255, 50);
    images->images[imageManager::CARD_BG_COLOR_VERTICAL].draw(-width / 2, -height / 2);
  }
  if (view == verticalCard)
    drawVerticalCard(highlight);
  else
    drawHorizontalCard(highlight);
}

void teamCard::drawVerticalCard(bool highlight) {
  const team* t = record();
  if (!t) return;
  ofPushMatrix();
  // Text positions below are measured from the card's top-left corner, rounded to whole pixels.
  ofTranslate(static_cast<int>(-width / 2), static_cast<int>(-height / 2));
  ofFill();
  ofSetColor(255, 255, 255);

  const int letterWidth = fonts->brothers155.getStringWidth(t->letter);
  // The letter is centred at width/2 − letterWidth/2, with its baseline 100 px from the top.
  fonts->brothers155.drawString(t->letter, static_cast<int>(width / 2 - letterWidth / 2.0f), 100);

  const int locationWidth = fonts->futuraMedium21.getStringWidth(t->location);
  fonts->futuraMedium21.drawString(t->location, static_cast<int>(width / 2 - locationWidth / 2), 245);

  // The name is centred on the card with its baseline at 275 and a limit of the card width less
  // 60.
  drawNameToFit(fonts->futuraBold36, t->name, static_cast<int>(width / 2), 275, teamLayout::verticalNameLimit(width));
  ofPopMatrix();
}

void teamCard::drawHorizontalCard(bool highlight) {
  const team* t = record();
  if (!t) return;
  // On top of the card's own turn: a card turned by -90 shows its text upright.
  ofRotateZ(180 + rotation);
  ofSetColor(255, 255, 255);
  const int lineHeight = fonts->futuraBold24.getLineHeight();
  const int locationWidth = fonts->futuraBold24.getStringWidth(t->location);
  // The location is centred on the card's middle, with its baseline one line height above it.
  fonts->futuraBold24.drawString(t->location, -(locationWidth / 2), -lineHeight);

  // The text runs along the card's long side, so the limit comes from its height.
  drawNameToFit(fonts->futuraBold42, t->name, 0, 35 - lineHeight, teamLayout::horizontalNameLimit(height));
}

void teamCard::drawCircle(bool highlight) {
  const team* t = record();
  if (!t) return;
  const int r = circleRadius;
  ofxKolmoImageTexture& disc = images->images[imageManager::WHITE_CIRCLE_SHADOW_SMALL];
  ofSetHexColor(t->primaryColor);
  // The disc image is stretched to a 2r square centred on the origin: 80 by 80 px for r = 40.
  disc.draw(-r, -r, 2 * r, 2 * r);
  if (highlight) {
    ofSetColor(255, 255, 255, 50);
    disc.draw(-r, -r, 2 * r, 2 * r);
  }
  ofSetColor(255, 255, 255);
  const int letterWidth = fonts->brothers36.getStringWidth(t->letter);
  // The baseline is 27 − r, which is −13 for r = 40.
  fonts->brothers36.drawString(t->letter, -letterWidth / 2, 27 - r);
}

void teamCard::drawCircleSelected(bool highlight) {
  const team* t = record();
  if (!t) return;
  const int R = selectedRadius;
  ofxKolmoImageTexture& disc = images->images[imageManager::WHITE_CIRCLE_SHADOW_MEDIUM];
  ofSetHexColor(t->primaryColor);
  disc.draw(-R, -R, 2 * R, 2 * R);
  if (highlight) {
    ofSetColor(255, 255, 255, 50);
    disc.draw(-R, -R, 2 * R, 2 * R);
  }
  ofSetColor(255, 255, 255);
  const int letterWidth = fonts->brothers155.getStringWidth(t->letter);
  fonts->brothers155.drawString(t->letter, -letterWidth / 2, 50 - R);

  const int locationWidth = fonts->futuraMedium21.getStringWidth(t->location);
  fonts->futuraMedium21.drawString(t->location, -(locationWidth / 2), 175 - R);

  // The name's baseline sits below the location by half a line height plus 5.
  const float lineY = 175 - R + fonts->futuraBold36.getLineHeight() / 2 + 5;
  // With R = 150, the limit is 170 px.
  drawNameToFit(fonts->futuraBold36, t->name, 0, lineY, teamLayout::selectedNameLimit(R));
}

void teamCard::drawNameToFit(ofxFreeType2& font, const std::string& name, float x, float y, int limit) {
  // Measured as drawn: capitals are wider than the mixed-case name of the record.
  const std::string text = ofxKolmoToUpper(name);
  const int textWidth = font.getStringWidth(text);
  ofPushMatrix();
  ofTranslate(x, y);
  if (textWidth > limit) {
    // Example: capitals 340 px wide against a limit of 170 give a scale of 0.5.
    const float k = teamLayout::nameScale(textWidth, limit);
    ofScale(k, k);
  }
  // The text starts at −textWidth/2 inside the scaled frame, so shrinking keeps it centred on x.
  font.drawString(text, -textWidth / 2, 0);
  ofPopMatrix();
}
