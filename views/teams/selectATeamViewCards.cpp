/*
 * Shows the team cards in a scroll-flow carousel that holds pointers into the card store, so the
 * carousel is rebuilt whenever the store's cards move or change in count. A press on a card counts
 * as a tap until the finger travels more than kTapSlop sideways. On release, a tap on the centred
 * card opens its team and a tap on another card scrolls it to the centre. The VIEW TEAM button
 * opens the centred card's team from update.
 */
#include "selectATeamViewCards.h"

#include <cmath>

#include "Tweenzor.h"
#include "ofAppRunner.h"
#include "ofxKolmoScrollFlow.h"
#include "selectATeamData.h"
#include "teamCards.h"
#include "zephlinController.h"

void selectATeamViewCards::setup() {
  controller = zephlinController::getInstance();
  teamList = selectATeamData::getInstance();
  cardStore = teamCards::getInstance();
  viewButton.setup("VIEW TEAM", ofGetWidth() / 2, 550, selectButton::alignCenter);
  carousel = new ofxKolmoScrollFlow();
  initialised = false;
  pressed = false;
}

void selectATeamViewCards::init() {
  std::vector<teamCard>& cards = cardStore->cards;
  carousel->setup(ofGetWidth() / 2, 325, ofGetWidth(), 400, 16, 150);
  carousel->objects.clear();
  carousel->count = static_cast<int>(cards.size());
  // The middle card starts centred: 30 cards put index 15 there, and an empty store gives index 0.
  carousel->curObject = carousel->count / 2;
  for (size_t i = 0; i < cards.size(); ++i) {
    // pressedCard and the carousel's current object are both card indices, and openTeam reads
    // teamList->teams at that same index.
    cards[i].teamIndex = static_cast<int>(i);
    carousel->objects.push_back(&cards[i]);
  }
  carousel->initBuffer();
  carousel->setObjectParams(false);
  pressed = false;
  initialised = true;
}

bool selectATeamViewCards::carouselMatchesCards() const {
  const std::vector<teamCard>& cards = cardStore->cards;
  if (carousel->objects.size() != cards.size()) return false;
  // The same size and the same first address mean the store's vector was not reallocated; an empty
  // store matches any empty carousel.
  return cards.empty() || carousel->objects.front() == &cards.front();
}

void selectATeamViewCards::activate() {
  // The carousel is built once; only a store rebuilt with other cards (a reload of the list) builds it again,
  // since it holds pointers into the store.
  if (!initialised || !carouselMatchesCards()) init();
  rotateCards();
  carousel->activate();
}

void selectATeamViewCards::rotateCards() {
  for (teamCard& card : cardStore->cards) {
    Tweenzor::add(&card.rotation, card.rotation, 0, 0, 10, EASE_OUT_EXPO);
    card.setcurView(teamCard::verticalCard);
  }
}

void selectATeamViewCards::openTeam(int i) {
  if (i < 0 || i >= static_cast<int>(teamList->teams.size())) return;
  controller->setViewSeasons(teamList->teams[i].teamID);
}

void selectATeamViewCards::update() {
  if (initialised && viewButton.getSelected(true)) openTeam(carousel->getCurObject());
}

void selectATeamViewCards::draw() {
  if (!initialised) return;
  // With no teams the screen stays empty: a button would open nothing.
  if (!cardStore->cards.empty()) viewButton.draw();
  drawCards();
}

void selectATeamViewCards::drawCards() {
  std::vector<teamCard>& cards = cardStore->cards;
  for (int i : carousel->getObjectDrawPositions()) {
    if (i < 0 || i >= static_cast<int>(cards.size())) continue;
    cards[i].draw(pressed && i == pressedCard);
  }
}

void selectATeamViewCards::touchDown(ofTouchEventArgs& touch) {
  if (!initialised) return;
  viewButton.touchDown(touch);
  carousel->touchDown(touch);
  const int hit = carousel->objectUnder(touch.x, touch.y);
  if (hit < 0) return;
  pressedCard = hit;
  pressX = touch.x;
  pressed = true;
}

void selectATeamViewCards::touchMoved(ofTouchEventArgs& touch) {
  if (!initialised) return;
  viewButton.touchMoved(touch);
  carousel->touchMoved(touch);
  // Only horizontal travel counts: a vertical slide of any length still ends as a tap.
  if (std::fabs(touch.x - pressX) > kTapSlop) pressed = false;
}

void selectATeamViewCards::touchUp(ofTouchEventArgs& touch) {
  if (!initialised) return;
  viewButton.touchUp(touch);
  carousel->touchUp(touch);
  if (pressed) {
    // Example: with card 5 centred, releasing on 5 opens its team, while releasing on 7 scrolls 7
    // to the centre.
    if (pressedCard == carousel->getCurObject())
      openTeam(pressedCard);
    else
      carousel->setCurObject(pressedCard, true);
  }
  pressed = false;
}
