/*
 * Steps the replay one event at a time while the play button is playing, timed with a millisecond
 * clock that tests can replace. activate turns the circle into a wheel at the left edge, rotated
 * 90 degrees, with the button tweened onto its centre. update pauses on any event change it sees
 * and stops at the last event. draw sizes the play text to stay below textTopLimit.
 */
#include "singleGameViewReplay.h"

#include "Tweenzor.h"
#include "fontManager.h"
#include "gameCircleVis.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "singleGameData.h"

void singleGameViewReplay::setup() {
  data = singleGameData::getInstance();
  fonts = fontManager::getInstance();
  circle = gameCircleVis::getInstance();
  textX = 300;
  textBottom = 335;
  textWidth = 650;
  period = 2000;
  playButton.setup();
  timeline.setup(300, 425);
}

int64_t singleGameViewReplay::now() const {
  return clockForTesting ? clockForTesting() : timer.getElapsedTimeMillis64();
}

void singleGameViewReplay::activate() {
  // Starting the tick at activation gives the first step a full period after arriving.
  lastTick = now();
  timeline.activate();
  const float h = static_cast<float>(ofGetHeight());
  Tweenzor::add(&circle->x, circle->x, 75.0f, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->y, circle->y, h / 2 - 25, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->scale, circle->scale, 1.0f, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&circle->rotation, circle->rotation, 90.0f, 0, 10, EASE_OUT_EXPO);
  // The button tweens from the circle's current position, not its own, so the two travel together
  // to the wheel's place.
  Tweenzor::add(&playButton.x, circle->x, 75.0f, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&playButton.y, circle->y, h / 2 - 25, 0, 10, EASE_OUT_EXPO);
  Tweenzor::add(&playButton.scale, circle->scale, 1.0f, 0, 10, EASE_OUT_EXPO);
  circle->setcurView(gameCircleVis::modeReplay, "", "");
  playButton.activate();
  circle->activate();
}

void singleGameViewReplay::deactivate() { playButton.deactivate(); }

void singleGameViewReplay::update() {
  // A change of the current event seen here pauses playback and points the circle at the new
  // event.
  if (data->curReplayEventChanged()) {
    playButton.pause();
    circle->setCurReplayEvent();
  }
  if (!playButton.isPlaying()) return;
  const int total = data->getTotalReplayEvents();
  // A game without play-by-play has nothing to play: the button goes back to play at once.
  if (total == 0) {
    playButton.pause();
    return;
  }
  const int64_t t = now();
  // A step needs strictly more than period (2000 ms): with lastTick 1000 and now 3000 it waits one
  // more frame.
  if (t - lastTick <= period) return;
  data->increaseCurReplayEvent();
  circle->setCurReplayEvent();
  if (data->getCurReplayEvent() == total - 1) {
    playButton.pause();
    return;
  }
  lastTick = t;
}

singleGameViewReplay::textLayout singleGameViewReplay::layoutPlayText(ofxFreeType2& font, const std::string& text,
                                                                      int width, int bottom) {
  textLayout l;
  l.height = font.getStringHeight(text, width);
  // Example: with bottom 335, a 200-pixel text leaves 135 above the limit of 100 and stays full
  // size. A 300-pixel text at 0.75 reaches 110, still below the limit; a 400-pixel one gets 235 /
  // 400 = 0.5875.
  if (bottom - l.height > textTopLimit - 1) return l;
  l.scale = 0.75f;
  // Our face sets fewer words on a line than the layout assumed: a play of many lines never reaches the header.
  if (bottom - l.scale * l.height < textTopLimit) l.scale = static_cast<float>(bottom - textTopLimit) / l.height;
  return l;
}

void singleGameViewReplay::draw() {
  if (data->getTotalReplayEvents() > 0) {
    const std::string& text = data->currentEvent().pbp;
    ofxFreeType2& font = fonts->futuraBold42;
    const textLayout l = layoutPlayText(font, text, textWidth, textBottom);
    ofSetColor(0, 0, 0);
    if (l.scale == 1) {
      font.drawTextArea(text, textX, textBottom - l.height, textWidth, l.height, OF_TEXT_ALIGN_LEFT, false, false);
    } else {
      ofPushMatrix();
      ofTranslate(static_cast<float>(textX), textBottom - l.scale * l.height);
      ofScale(l.scale, l.scale, 1);
      font.drawTextArea(text, 0, 0, textWidth, l.height, OF_TEXT_ALIGN_LEFT, false, false);
      ofPopMatrix();
    }
  }
  timeline.draw();
  circle->draw();
  playButton.draw();
}

void singleGameViewReplay::touchDown(ofTouchEventArgs& touch) {
  playButton.touchDown(touch);
  timeline.touchDown(touch);
}

void singleGameViewReplay::touchMoved(ofTouchEventArgs& touch) {
  playButton.touchMoved(touch);
  timeline.touchMoved(touch);
}

void singleGameViewReplay::touchUp(ofTouchEventArgs& touch) {
  playButton.touchUp(touch);
  timeline.touchUp(touch);
}
