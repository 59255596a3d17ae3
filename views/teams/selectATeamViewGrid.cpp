/*
 * Lays out the shared team cards as a grid of small cards lying on their side, and turns a tap on
 * one into opening that team's seasons. activate fixes the card count and tweens each card to a
 * cell that teamLayout computes. update and draw walk only the first cardsShown cards. touchDown
 * records the card whose footprint the finger landed in, touchMoved keeps pressed only while the
 * finger stays on it, and touchUp opens the team through the controller if still pressed. setup
 * fetches the singletons that the other methods read, so it must run first.
 */
#include "selectATeamViewGrid.h"

#include <algorithm>

#include "Tweenzor.h"
#include "imageManager.h"
#include "selectATeamData.h"
#include "teamCards.h"
#include "teamLayout.h"
#include "zephlinController.h"

void selectATeamViewGrid::setup() {
  controller = zephlinController::getInstance();
  teamList = selectATeamData::getInstance();
  images = imageManager::getInstance();
  cardStore = teamCards::getInstance();
}

void selectATeamViewGrid::activate() {
  // The count is fixed here. If the store later shrinks, cardsShown caps it. Extra cards added
  // later stay hidden until the next activate.
  count = static_cast<int>(cardStore->cards.size());
  tweenCards();
}

int selectATeamViewGrid::cardsShown() const { return std::min(count, static_cast<int>(cardStore->cards.size())); }

void selectATeamViewGrid::tweenCards() {
  std::vector<teamCard>& cards = cardStore->cards;
  if (count <= 0 || cards.empty()) return;
  // Every card has the upright card image's size.
  const std::vector<teamLayout::point> cells = teamLayout::gridCells(cardsShown(), cards[0].width, cards[0].height);
  // gridCells returns exactly cardsShown points when there is at least one card, so cards[k] stays
  // within the store.
  for (size_t k = 0; k < cells.size(); ++k) {
    teamCard& c = cards[k];
    Tweenzor::add(&c.x, c.x, cells[k].x, 0, 10, EASE_OUT_EXPO);
    Tweenzor::add(&c.y, c.y, cells[k].y, 0, 10, EASE_OUT_EXPO);
    Tweenzor::add(&c.scale, c.scale, teamLayout::kGridScale, 0, 10, EASE_OUT_EXPO);
    Tweenzor::add(&c.rotation, c.rotation, teamLayout::kGridRotation, 0, 10, EASE_OUT_EXPO);
    // The view changes at once, while position, scale and rotation glide over the tweens.
    c.setcurView(teamCard::horizontalCard);
  }
}

void selectATeamViewGrid::update() {
  std::vector<teamCard>& cards = cardStore->cards;
  for (int k = 0; k < cardsShown(); ++k) cards[k].update();
}

void selectATeamViewGrid::draw() {
  std::vector<teamCard>& cards = cardStore->cards;
  // Only the card under a still-pressed finger is highlighted.
  for (int k = 0; k < cardsShown(); ++k) cards[k].draw(pressed && k == pressedCard);
}

void selectATeamViewGrid::touchDown(ofTouchEventArgs& touch) {
  const std::vector<teamCard>& cards = cardStore->cards;
  for (int k = 0; k < cardsShown(); ++k) {
    const teamCard& c = cards[k];
    // The first card in store order whose footprint strictly contains the touch wins.
    if (teamLayout::lyingFootprint(c.x, c.y, c.scale, c.width, c.height).contains(touch.x, touch.y)) {
      pressedCard = k;
      pressed = true;
      return;
    }
  }
  // pressedCard keeps its earlier value here; only pressed is cleared.
  pressed = false;
}

void selectATeamViewGrid::touchMoved(ofTouchEventArgs& touch) {
  if (pressedCard < 0 || pressedCard >= cardsShown()) return;
  const teamCard& c = cardStore->cards[pressedCard];
  // A finger that slides off the card clears pressed, and sliding back sets it again. This test
  // counts the card's edges as on it.
  pressed = teamLayout::onLyingCard(touch.x, touch.y, c.x, c.y, c.scale, c.width, c.height);
}

void selectATeamViewGrid::touchUp(ofTouchEventArgs& touch) {
  if (pressed && pressedCard >= 0 && pressedCard < cardsShown()) {
    const int i = cardStore->cards[pressedCard].teamIndex;
    // A teamIndex outside the current team list opens nothing.
    if (i >= 0 && i < static_cast<int>(teamList->teams.size())) controller->setViewSeasons(teamList->teams[i].teamID);
  }
  pressed = false;
}
