#include "selectAGameViewCards.h"

#include <cmath>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofxKolmoScrollFlow.h"
#include "selectAGameData.h"
#include "zephlinController.h"

void selectAGameViewCards::setup() {
  controller = zephlinController::getInstance();
  data = selectAGameData::getInstance();
  initialised = false;
  pressed = false;
  carousel = new ofxKolmoScrollFlow();
}

void selectAGameViewCards::createCards() {
  // The cards' destructors take their tweens along; the storage is kept, and reserved so that no card moves
  // while they are appended.
  cards.clear();
  const int n = data->getNumGames();
  cards.reserve(n);
  for (int i = 0; i < n; ++i) {
    selectAGameCard card;
    card.setup();
    cards.push_back(card);
  }
}

void selectAGameViewCards::init() {
  if (initialised) return;
  carousel->setup(ofGetWidth() / 2, 350, ofGetWidth(), 400, 12, 150);
  // The carousel points into the cards: let go of them before they are rebuilt.
  carousel->objects.clear();
  createCards();
  carousel->count = static_cast<int>(cards.size());
  carousel->curObject = carousel->count / 2;
  for (size_t i = 0; i < cards.size(); ++i) {
    cards[i].gameIndex = static_cast<int>(i);
    carousel->objects.push_back(&cards[i]);
  }
  carousel->initBuffer();
  carousel->setObjectParams(false);
  pressed = false;
  initialised = true;
}

void selectAGameViewCards::activate() {
  init();
  carousel->activate();
}

void selectAGameViewCards::update() {
  if (!initialised) return;
  if (carousel->getCurObjectChanged()) data->setCurGame(carousel->getCurObject());
  if (carousel->getCurObject() != data->getCurGame()) {
    carousel->setCurObject(data->getCurGame(), false);
    // The move came from the schedule: echoing it back next frame would undo a newer choice on the timeline.
    carousel->getCurObjectChanged();
  }
}

void selectAGameViewCards::draw() {
  if (!initialised) return;
  ofFill();
  for (int i : carousel->getObjectDrawPositions()) {
    if (i < 0 || i >= static_cast<int>(cards.size())) continue;
    cards[i].draw(pressed && i == pressedCard);
  }
}

void selectAGameViewCards::openGame(int i) {
  if (i < 0 || i >= data->getNumGames()) return;
  controller->setViewSingleGame(controller->getTeamID(), controller->getYear(), data->games[i].id);
}

void selectAGameViewCards::touchDown(ofTouchEventArgs& touch) {
  if (!initialised) return;
  carousel->touchDown(touch);
  const int hit = carousel->objectUnder(touch.x, touch.y);
  if (hit < 0) return;
  pressedCard = hit;
  pressX = touch.x;
  pressed = true;
}

void selectAGameViewCards::touchMoved(ofTouchEventArgs& touch) {
  if (!initialised) return;
  carousel->touchMoved(touch);
  if (std::fabs(touch.x - pressX) > kTapSlop) pressed = false;
}

void selectAGameViewCards::touchUp(ofTouchEventArgs& touch) {
  if (!initialised) return;
  carousel->touchUp(touch);
  if (pressed) {
    if (pressedCard == carousel->getCurObject())
      openGame(data->getCurGame());
    else
      carousel->setCurObject(pressedCard, true);
  }
  pressed = false;
}
