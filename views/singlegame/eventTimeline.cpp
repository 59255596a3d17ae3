/*
 * Draws the replay's event bars and maps touches on them to the replay cursor. setup fixes the box
 * and fetches the shared font and data singletons. activate must run whenever the event count
 * changes, because it derives the per-event spacing and the height of one result level that barX,
 * eventAt, getBarHeight and both draw methods read. touchDown starts a slide only inside the box,
 * and touchMoved keeps setting the cursor until touchUp.
 */
#include "eventTimeline.h"

#include <string>

#include "fontManager.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "resultClass.h"
#include "singleGameData.h"

void eventTimeline::setup(int atX, int atY) {
  x = atX;
  y = atY;
  width = 625;
  height = 80;
  fonts = fontManager::getInstance();
  data = singleGameData::getInstance();
}

void eventTimeline::activate() {
  const int n = data->getTotalReplayEvents();
  // With no events the spacing is 0, which avoids dividing by zero; 125 events on 625 pixels give
  // 5 pixels per bar.
  spacing = n > 0 ? static_cast<float>(width) / n : 0;
  // height / 6 is integer division, so 80 gives 13 rather than 13.33.
  unitHeight = static_cast<float>(height / 6);
  touching = false;
}

int eventTimeline::getBarHeight(int event) {
  return static_cast<int>(unitHeight * resultClass::timelineLevel(data->events[event].result));
}

int eventTimeline::barX(int event) const { return static_cast<int>(x + event * spacing); }

// The mapping is not clamped: x maps to 0 and x + width / 2 to n / 2, and a slide past either end
// leaves the range.
int eventTimeline::eventAt(float touchX) const {
  return static_cast<int>(ofMap(touchX, static_cast<float>(x), static_cast<float>(x + width), 0,
                                static_cast<float>(data->getTotalReplayEvents())));
}

void eventTimeline::draw() {
  drawLabels();
  const int n = data->getTotalReplayEvents();
  const int cur = data->getCurReplayEvent();
  const int baseline = y + height;
  ofFill();
  for (int i = 0; i < n; ++i) {
    int h = 10;
    // Events after the cursor are black 10-pixel stubs; the cursor's event and earlier ones take
    // the home colour when half is non-zero, else the away colour, at their result height.
    if (cur < i) {
      ofSetColor(0, 0, 0, 255);
    } else {
      ofSetHexColor(data->events[i].half != 0 ? data->homeDisplayColor : data->awayDisplayColor);
      h = getBarHeight(i);
    }
    ofRect(static_cast<float>(barX(i)), static_cast<float>(baseline - h), 4, static_cast<float>(h));
  }
}

void eventTimeline::drawLabels() {
  ofxFreeType2& small = fonts->futuraMedium12;
  ofxFreeType2& numbers = fonts->futuraMedium16;
  const int baseline = y + height;
  for (int r = 0; r < resultClass::levelCount; ++r) {
    const int guide = static_cast<int>(baseline - (r + 1) * unitHeight);
    ofSetColor(0, 0, 0, 100);
    ofLine(static_cast<float>(x), static_cast<float>(guide), static_cast<float>(x + width), static_cast<float>(guide));
    ofSetColor(0, 0, 0, 255);
    const char* label = resultClass::label(r);
    small.drawString(label, x - 5 - small.getStringWidth(label), guide);
    small.drawString(label, x + width + 5, guide);
  }
  ofSetColor(0, 0, 0, 255);
  ofLine(static_cast<float>(x), static_cast<float>(baseline), static_cast<float>(x), static_cast<float>(baseline + 20));
  int previousInning = 1;
  int lastTickX = x;
  const int n = data->getTotalReplayEvents();
  for (int i = 0; i < n; ++i) {
    const float bx = x + i * spacing;
    // A tick goes where an event's inning differs from the one before, and the inning just ended
    // is centred between this tick and the last.
    if (data->events[i].inning == previousInning) continue;
    ofLine(bx, static_cast<float>(baseline), bx, static_cast<float>(baseline + 20));
    const std::string num = std::to_string(previousInning);
    numbers.drawString(num, lastTickX + static_cast<int>(bx - lastTickX) / 2, baseline + 5);
    lastTickX = static_cast<int>(bx);
    previousInning = data->events[i].inning;
  }
  // The final inning's number is centred between the last tick and the right edge.
  numbers.drawString(std::to_string(previousInning), lastTickX + (x + width - lastTickX) / 2, baseline + 5);
  ofLine(static_cast<float>(x + width), static_cast<float>(baseline), static_cast<float>(x + width),
         static_cast<float>(baseline + 20));
  ofSetColor(0, 0, 0, 255);
  ofLine(static_cast<float>(x), static_cast<float>(baseline), static_cast<float>(x + width + 1),
         static_cast<float>(baseline + 1));
}

void eventTimeline::touchDown(ofTouchEventArgs& touch) {
  if (touch.x > x && touch.x < x + width && touch.y > y && touch.y < y + height) {
    data->setCurReplayEvent(eventAt(touch.x));
    touching = true;
  }
}

void eventTimeline::touchMoved(ofTouchEventArgs& touch) {
  if (touching) data->setCurReplayEvent(eventAt(touch.x));
}
