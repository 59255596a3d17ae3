/*
 * Builds the carousel from the loader's seasons and keeps the two in step. init makes one card per
 * season and hands the carousel pointers to them. update copies the carousel's choice to the
 * loader, and the loader's choice to the carousel. The touch handlers tell a tap from a drag: a
 * tap either centres a side card or opens the centred season's games.
 */
#include "selectASeasonViewCards.h"

#include <cmath>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofxKolmoScrollFlow.h"
#include "selectASeasonData.h"
#include "zephlinController.h"

void selectASeasonViewCards::setup() {
  data = selectASeasonData::getInstance();
  controller = zephlinController::getInstance();
  initialised = false;
  pressed = false;
  carousel = new ofxKolmoScrollFlow();
}

void selectASeasonViewCards::createCards() {
  // The carousel points into the cards: it lets go of them before they go (their destructors remove
  // their tweens).
  carousel->objects.clear();
  carousel->slots.clear();
  carousel->count = 0;
  cards.clear();
  const int n = data->getNumSeasons();
  // Reserving n first keeps emplace_back from reallocating, so the pointers the carousel takes to
  // the cards stay valid.
  cards.reserve(n);
  for (int i = 0; i < n; ++i) cards.emplace_back();
}

void selectASeasonViewCards::init() {
  if (initialised) return;
  const int n = data->getNumSeasons();
  // The fifth argument is capped at 16, so 35 seasons pass 16.
  carousel->setup(ofGetWidth() / 2, 325, ofGetWidth(), 400, n > 16 ? 16 : n, 100);
  createCards();
  carousel->objects.clear();
  carousel->count = static_cast<int>(cards.size());
  // The carousel starts on the middle card: 35 cards start on card 17.
  carousel->curObject = carousel->count / 2;
  for (size_t i = 0; i < cards.size(); ++i) {
    cards[i].seasonIndex = static_cast<int>(i);
    carousel->objects.push_back(&cards[i]);
  }
  carousel->initBuffer();
  carousel->setObjectParams(false);
  carousel->activate();
  // Each card reads its texts from its own seasonIndex, set in the loop above.
  for (seasonCard& c : cards) c.setInfo();
  pressed = false;
  initialised = true;
}

void selectASeasonViewCards::activate() {
  init();
  // init returns at once when the cards are already built, so this call still reactivates the
  // carousel on later visits.
  carousel->activate();
}

void selectASeasonViewCards::update() {
  if (!initialised || cards.empty()) return;
  // A move made on the carousel reaches the loader first, so the check below then finds both in
  // agreement.
  if (carousel->getCurObjectChanged()) data->setCurSeason(carousel->getCurObject());
  if (carousel->getCurObject() != data->getCurSeason()) {
    // A mismatch left over, such as a timeline scrub, moves the carousel without animation.
    carousel->setCurObject(data->getCurSeason(), false);
    // That change came from the loader: read back next frame, it would undo a timeline move made meanwhile.
    carousel->getCurObjectChanged();
  }
}

void selectASeasonViewCards::draw() {
  if (!initialised) return;
  ofFill();
  for (int i : carousel->getObjectDrawPositions()) {
    // Draw positions that name no card are skipped.
    if (i < 0 || i >= static_cast<int>(cards.size())) continue;
    cards[i].draw(pressed && i == pressedCard);
  }
}

void selectASeasonViewCards::touchDown(ofTouchEventArgs& touch) {
  if (!initialised) return;
  carousel->touchDown(touch);
  // The carousel gets every touch; only a touch on a card arms a tap.
  const int hit = carousel->objectUnder(touch.x, touch.y);
  if (hit < 0) return;
  pressedCard = hit;
  pressX = touch.x;
  pressed = true;
}

void selectASeasonViewCards::touchMoved(ofTouchEventArgs& touch) {
  if (!initialised) return;
  carousel->touchMoved(touch);
  // Only horizontal travel counts toward turning the press into a drag.
  if (std::fabs(touch.x - pressX) > kTapSlop) pressed = false;
}

void selectASeasonViewCards::touchUp(ofTouchEventArgs& touch) {
  if (!initialised) return;
  carousel->touchUp(touch);
  if (pressed && pressedCard >= 0 && pressedCard < static_cast<int>(cards.size())) {
    // A tap on the centred card opens the loader's current season, which update keeps equal to
    // that card. Seasons before 1980 open nothing.
    if (pressedCard == carousel->getCurObject()) {
      const season& s = data->currentSeason();
      if (s.year >= kFirstTappableYear) controller->setViewGames(controller->getTeamID(), s.year);
    } else {
      // A side card is centred with animation, and update then passes it to the loader.
      carousel->setCurObject(pressedCard, true);
    }
  }
  // Every release disarms the press, tap or not.
  pressed = false;
}
