/*
 * Runs the map of teams in three modes: an overview of the whole map, a full-size map the finger
 * pans and flings, and a selected mode that centres one team's enlarged circle. activate resets to
 * the overview and glides every card to its team's map position as a circle. offsetX, offsetY and
 * cardLayerScale place both the map and the card layer, and touches are taken back through the
 * offset before hit tests. In the overview, a tap on a circle selects and centres it, and a double
 * tap off any circle zooms in. In the zoomed map, a drag pans, a release after a drag or double
 * tap flings, and a tap on a circle selects it. In selected mode, a tap on the enlarged circle
 * opens that team's seasons, and any other tap returns to the zoomed map.
 */
#include "selectATeamViewMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Tweenzor.h"
#include "imageManager.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "selectATeamData.h"
#include "teamCards.h"
#include "teamLayout.h"
#include "zephlinController.h"

void selectATeamViewMap::setup() {
  controller = zephlinController::getInstance();
  teamList = selectATeamData::getInstance();
  images = imageManager::getInstance();
  cardStore = teamCards::getInstance();
  // Only fetches the image manager; the map's size is known after map.activate.
  map.setup();
  selectedCard = 0;
}

int selectATeamViewMap::cardCount() const {
  // Cards and teams are read with the same index, so the count is the smaller of the two: 30 cards
  // and 28 teams give 28.
  return static_cast<int>(std::min(cardStore->cards.size(), teamList->teams.size()));
}

bool selectATeamViewMap::validCard(int i) const { return i >= 0 && i < cardCount(); }

void selectATeamViewMap::activate() {
  // Loads the map image and its size, which zoomIn and the fling limits read.
  map.activate();
  zoomOut();
  for (int i = 0; i < cardCount(); ++i) {
    teamCard& c = cardStore->cards[i];
    const team& t = teamList->teams[i];
    c.setcurView(teamCard::circle);
    // Targets are map coordinates. The overview's shrink to 0.52 comes from cardLayerScale in
    // draw, not from these targets.
    Tweenzor::add(&c.x, c.x, static_cast<float>(t.mapX), 0, 20, EASE_OUT_EXPO);
    Tweenzor::add(&c.y, c.y, static_cast<float>(t.mapY), 0, 20, EASE_OUT_EXPO);
    Tweenzor::add(&c.scale, c.scale, 1.0f, 0, 20, EASE_OUT_EXPO);
    Tweenzor::add(&c.rotation, c.rotation, 0.0f, 0, 20, EASE_OUT_EXPO);
  }
}

void selectATeamViewMap::zoomOut() {
  // Removing running offset tweens first stops a fling or centring tween from overwriting the
  // zeroed offsets on later frames.
  Tweenzor::removeTweens(&offsetX);
  Tweenzor::removeTweens(&offsetY);
  offsetX = 0;
  offsetY = 0;
  cardLayerScale = teamLayout::kOverviewScale;
  mode = overview;
  setCardModes();
}

void selectATeamViewMap::zoomIn(int x, int y) {
  // Example: a touch at x 512 on a 1024-wide screen over a 3000-wide map gives 512 − 1500 = −1000,
  // so map x 1500 lands at screen x 512.
  offsetX = teamLayout::zoomInOffset(x, ofGetWidth(), map.width);
  offsetY = teamLayout::zoomInOffset(y, ofGetHeight(), map.height);
  mode = zoomed;
  // No tween: the jump is immediate, and card views are left as they are.
  cardLayerScale = 1.0f;
}

void selectATeamViewMap::tweenToSelectedItem() {
  if (!validCard(selectedCard)) return;
  // The team's place on the map, where its circle comes to rest even while it still glides there.
  const team& t = teamList->teams[selectedCard];
  // Example: a 1024-wide screen and mapX 900 give 512 − 900 = −388, which puts the circle, drawn
  // at scale 1, at screen x 512.
  const float tx = teamLayout::centringOffset(ofGetWidth(), static_cast<float>(t.mapX));
  const float ty = teamLayout::centringOffset(ofGetHeight(), static_cast<float>(t.mapY));
  Tweenzor::add(&offsetX, offsetX, tx, 0, 20, EASE_OUT_EXPO);
  Tweenzor::add(&offsetY, offsetY, ty, 0, 20, EASE_OUT_EXPO);
  mode = selected;
  // The scale jumps to 1 at once while the offsets glide.
  cardLayerScale = 1.0f;
  setCardModes();
}

void selectATeamViewMap::setCardModes() {
  std::vector<teamCard>& cards = cardStore->cards;
  if (mode == selected) {
    // Only the selected card changes view; the other cards keep the view they had.
    if (validCard(selectedCard)) cards[selectedCard].setcurView(teamCard::circleSelected);
    return;
  }
  // This covers every card in the store, including any without a team.
  for (teamCard& c : cards) c.setcurView(teamCard::circle);
}

bool selectATeamViewMap::checkForItemSelected(int x, int y) {
  const std::vector<teamCard>& cards = cardStore->cards;
  const int n = cardCount();
  if (n == 0) {
    selectedCard = -1;
    return false;
  }
  std::vector<teamLayout::point> centres(n);
  for (int i = 0; i < n; ++i) centres[i] = {cards[i].x, cards[i].y};
  // Card 0's radii stand for every card. The touch, less the offset, is in card-layer units, and
  // in the overview the offset is zero.
  const int hit = teamLayout::mapHit(mode, x - offsetX, y - offsetY, centres, selectedCard, cards[0].circleRadius,
                                     cards[0].selectedRadius);
  // A miss stores −1, which touchDoubleTap reads to decide whether to zoom.
  selectedCard = hit;
  return hit >= 0;
}

void selectATeamViewMap::draw() {
  ofSetColor(255, 255, 255);
  // The overview shows the whole map at screen width; the other modes show a 1:1 window shifted by
  // the offset.
  if (mode == overview)
    map.drawSmall();
  else
    map.drawLarge(static_cast<int>(offsetX), static_cast<int>(offsetY));

  std::vector<teamCard>& cards = cardStore->cards;
  ofPushMatrix();
  ofTranslate(offsetX, offsetY);
  ofScale(cardLayerScale, cardLayerScale);
  for (int i = 0; i < cardCount(); ++i) cards[i].draw(touching && i == selectedCard);
  // The selected card is drawn again last, so its enlarged circle covers its neighbours. It is
  // highlighted only while the finger is down and still a tap.
  if (mode == selected && validCard(selectedCard)) cards[selectedCard].draw(touching && tap);
  ofPopMatrix();
}

void selectATeamViewMap::touchDown(ofTouchEventArgs& touch) {
  touchDownPoint.set(touch.x, touch.y);
  tap = true;
  if (mode == overview) {
    // Selected mode does no hit test on touch down; it waits for touchUp.
    checkForItemSelected(static_cast<int>(touch.x), static_cast<int>(touch.y));
  } else if (mode == zoomed) {
    // lastTouch starts at the down point, so the first move pans by the finger's travel since
    // touch down.
    lastTouch = touchDownPoint;
    // A finger on the map stops a running fling.
    Tweenzor::removeTweens(&offsetX);
    Tweenzor::removeTweens(&offsetY);
    checkForItemSelected(static_cast<int>(touch.x), static_cast<int>(touch.y));
  }
  touching = true;
}

void selectATeamViewMap::touchMoved(ofTouchEventArgs& touch) {
  if (!touching) return;
  // Moving more than 10 px on either axis clears tap for the rest of the gesture.
  if (std::fabs(touch.x - touchDownPoint.x) > kTapSlop || std::fabs(touch.y - touchDownPoint.y) > kTapSlop) tap = false;
  if (mode == zoomed) {
    // Panning adds each move's increment, not the total travel.
    offsetX += touch.x - lastTouch.x;
    offsetY += touch.y - lastTouch.y;
    lastTouch.set(touch.x, touch.y);
  }
}

void selectATeamViewMap::touchUp(ofTouchEventArgs& touch) {
  const int ux = static_cast<int>(touch.x), uy = static_cast<int>(touch.y);
  if (mode == overview) {
    if (!doubleTapped && tap && checkForItemSelected(ux, uy)) tweenToSelectedItem();
  } else if (mode == zoomed) {
    if (doubleTapped || !tap) {
      // Example: offset −1000 and a last step of 20 on a 1024 screen over a 3000 map give −920,
      // inside [−2726, 750].
      const float tx = teamLayout::flingTarget(offsetX, touch.x - lastTouch.x, ofGetWidth(), map.width);
      const float ty = teamLayout::flingTarget(offsetY, touch.y - lastTouch.y, ofGetHeight(), map.height);
      Tweenzor::add(&offsetX, offsetX, tx, 0, 25, EASE_OUT_QUINT);
      Tweenzor::add(&offsetY, offsetY, ty, 0, 25, EASE_OUT_QUINT);
    } else if (checkForItemSelected(ux, uy) && mode == zoomed) {
      tweenToSelectedItem();
    }
  } else if (mode == selected) {
    if (doubleTapped) {
      mode = zoomed;
      setCardModes();
    } else if (checkForItemSelected(ux, uy) && validCard(selectedCard)) {
      // A release inside the enlarged circle hands the team to the controller.
      controller->setViewSeasons(teamList->teams[selectedCard].teamID);
    } else {
      mode = zoomed;
      setCardModes();
    }
  }
  // Both flags are cleared on every release, so the next gesture starts fresh.
  doubleTapped = false;
  touching = false;
}

void selectATeamViewMap::touchDoubleTap(ofTouchEventArgs& touch) {
  // A double tap zooms only when the last hit test found no circle.
  if (selectedCard == -1) {
    if (mode == overview)
      zoomIn(static_cast<int>(touch.x), static_cast<int>(touch.y));
    else
      zoomOut();
  }
  doubleTapped = true;
}
