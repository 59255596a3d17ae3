/*
 * Keeps one shared circle of result bars for the single-game screen and draws it in one of four
 * modes. setup fetches the image, font and data singletons and centres the circle in the window.
 * createEvents sizes barHeights once per loaded game, activate tweens those lengths toward the
 * mode's targets, and deactivate drops the tweens and bars. draw translates, scales and rotates,
 * then takes the normal or the replay path, which reads the touching, selectedEvent and
 * lastDragAngle state that the touch handlers set.
 */
#include "gameCircleVis.h"

#include <algorithm>
#include <cmath>

#include "Tweenzor.h"
#include "discText.h"
#include "fontManager.h"
#include "imageManager.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofxKolmoToUpper.h"
#include "resultClass.h"
#include "singleGameData.h"

gameCircleVis* gameCircleVis::pgameCircleVis = nullptr;

gameCircleVis* gameCircleVis::getInstance() {
  if (!pgameCircleVis) pgameCircleVis = new gameCircleVis();
  return pgameCircleVis;
}

void gameCircleVis::setup() {
  images = imageManager::getInstance();
  fonts = fontManager::getInstance();
  data = singleGameData::getInstance();
  scale = 1.0f;
  mode = modeAll;
  eventsCreated = false;
  x = static_cast<float>(ofGetWidth() / 2);
  y = static_cast<float>(ofGetHeight() / 2);
}

void gameCircleVis::removeBarTweens() {
  if (!barHeights.empty()) Tweenzor::removeTweensIn(barHeights.data(), barHeights.size() * sizeof(float));
}

void gameCircleVis::createEventHeights() {
  removeBarTweens();
  // assign may reallocate the buffer, which is why the old tweens are removed first; every bar
  // starts at length 0, so activate's tweens grow it out from the centre.
  barHeights.assign(data->events.size(), 0.0f);
  // A selection made in a longer game must not point past this one.
  selectedEvent = 0;
  touching = false;
}

void gameCircleVis::createEvents() {
  if (eventsCreated) return;
  createEventHeights();
  eventsCreated = true;
}

void gameCircleVis::deactivate() {
  removeBarTweens();
  eventsCreated = false;
  barHeights.clear();
}

void gameCircleVis::activate() {
  touching = false;
  width = static_cast<float>(images->images[imageManager::WHITE_CIRCLE_SHADOW_LARGE].width);
  height = static_cast<float>(images->images[imageManager::WHITE_CIRCLE_SHADOW_LARGE].height);
  if (mode == modeReplay)
    setReplayEvents(false);
  else
    setNormalEvents();
}

void gameCircleVis::setcurView(int m, std::string id, std::string name) {
  switch (m) {
    case modeAll: mode = modeAll; break;
    case modeBatter:
    case modePitcher:
      mode = m;
      playerId = std::move(id);
      // The label is re-measured only for a new name or when none has been measured; before setup
      // has set fonts, neither the name nor the label changes.
      if (fonts && (name != playerName || !playerLabelFont)) {
        playerName = std::move(name);
        playerLabel = ofxKolmoToUpper(playerName);
        playerLabelFont = &playerNameFont(playerLabel);
        playerLabelHeight = playerLabelFont->getStringHeight(playerLabel, 2 * (centerRadius - 15));
      }
      break;
    case modeReplay:
      mode = modeReplay;
      setCurReplayEvent();
      break;
    default: break;
  }
}

void gameCircleVis::setCurReplayEvent() { setReplayEvents(true); }

float gameCircleVis::getBarHeight(int event) const {
  if (event < 0 || event >= static_cast<int>(data->events.size())) return innerRadius;
  // Each result level adds one ring step: level 3 gives 140 + 18 × 3 = 194.
  return static_cast<float>(innerRadius + ringStep * resultClass::circleLevel(data->events[event].result));
}

void gameCircleVis::setNormalEvents() {
  const int n = static_cast<int>(std::min(barHeights.size(), data->events.size()));
  for (int i = 0; i < n; ++i) Tweenzor::add(&barHeights[i], barHeights[i], getBarHeight(i), 0, 20, EASE_OUT_QUAD);
}

float gameCircleVis::normalBarAngle(int i, int n) {
  // Bars share 360° less the legend gap and one bar width: with 100 events the step is 3.42°, bar
  // 0 sits at 9° and bar 99 at 347.58°, leaving 12 o'clock clear.
  const float step = (360 - gap - barWidth) / static_cast<float>(n);
  return barWidth / 2 + gap / 2 + i * step;
}

float gameCircleVis::replayBarAngle(int i, int n) { return i * 360.0f / n; }

float gameCircleVis::touchAngle(float dx, float dy) {
  // atan2 with x first measures from screen-down; adding 180 moves zero to the top, and
  // subtracting from 360 makes the angle run clockwise. A touch straight right gives atan2(1, 0) =
  // 90, so 360 − 270 = 90.
  return 360 - (static_cast<float>(std::atan2(dx, dy) * 180 / M_PI) + 180);
}

int gameCircleVis::normalSector(float a, int n) {
  // Touches within 5° of 12 o'clock fall in the legend gap and select nothing.
  if (n <= 0 || !(a > gap / 2 && a < 360 - gap / 2)) return -1;
  // Sectors split the 350° outside the gap evenly: with 50 events each is 7°, so a = 40 gives (40
  // − 5) / 7 = 5; the min guards the top edge against rounding.
  const int s = static_cast<int>((a - gap / 2) / ((360 - gap) / n));
  return std::min(s, n - 1);
}

int gameCircleVis::replayDistance(int i, int cur, int n) {
  // The shorter way round is taken only near the seam: with n = 100, cur = 2 and i = 98, d = 96
  // exceeds 94 and becomes −4, so the bar counts as 4 places away.
  int d = i - cur;
  if (d < 6 - n) d += n;
  if (d > n - 6) d -= n;
  return std::abs(d);
}

float gameCircleVis::replayTargetHeight(int distance) {
  // Bars beyond six places keep 175 and the cursor's bar gets 850. Distances 1 to 6 fall linearly
  // from 218.75 toward 175, so distance 2 gives about 204.2, floored to 204.
  float target = replayBaseHeight;
  if (distance == 0)
    target = replayCurrentHeight;
  else if (distance <= 6)
    target = ofMap(static_cast<float>(distance), 0, 6, 1.25f * replayBaseHeight, replayBaseHeight);
  return std::floor(target);
}

float gameCircleVis::replayRotation(int cur, int n) {
  // The rotation cancels the cursor bar's angle: with n = 100 and cur = 25 it is 270 + 90 = 360,
  // and bar 25 at 90° ends up at 450°, which is 3 o'clock.
  return ofMap(static_cast<float>(cur), 0, static_cast<float>(n), 360, 0) + 90;
}

void gameCircleVis::setReplayEvents(bool animate) {
  const int n = static_cast<int>(data->events.size());
  const int cur = data->getCurReplayEvent();
  Tweenzor::add(&rotation, rotation, replayRotation(cur, n), 0, 10, EASE_OUT_EXPO);
  const int bars = std::min(n, static_cast<int>(barHeights.size()));
  for (int i = 0; i < bars; ++i) {
    const int distance = replayDistance(i, cur, n);
    const float target = replayTargetHeight(distance);
    // On activation (animate false) only bars near the cursor animate and the rest are set at
    // once. A cursor step tweens every bar, the cursor's over 2 seconds and the others over 0.25.
    if (animate || distance <= 6) {
      Tweenzor::addSeconds(&barHeights[i], barHeights[i], target, 0, distance == 0 ? 2.0f : 0.25f, EASE_OUT_QUAD);
    } else {
      // A tween still running from the previous mode would overwrite the length set here.
      Tweenzor::removeTweens(&barHeights[i]);
      barHeights[i] = target;
    }
  }
}

void gameCircleVis::setSelectedEventNormal(float angle) {
  const int s = normalSector(angle, static_cast<int>(data->events.size()));
  if (s >= 0) selectedEvent = s;
}

void gameCircleVis::setSelectedEventReplay(float angle) {
  float diff = angle - lastDragAngle;
  // Each move steps the cursor at most once, after a drag of more than 10° from the last step. A
  // falling angle (counter-clockwise) advances the cursor; a rising one moves it back.
  if (diff < -10) {
    data->increaseCurReplayEvent();
    lastDragAngle = angle;
    setReplayEvents(true);
    diff = 0;
  }
  if (diff > 10) {
    data->decreaseCurReplayEvent();
    lastDragAngle = angle;
    setReplayEvents(true);
  }
}

void gameCircleVis::touchDown(ofTouchEventArgs& touch) {
  const float dx = touch.x - x, dy = touch.y - y;
  const float r = std::sqrt(dx * dx + dy * dy);
  // Touches outside the scaled outer rim are ignored and leave touching false, so later moves do
  // nothing.
  if (r >= outerRadius * scale) return;
  // The wheel's centre holds the play button, where a slide of a few pixels swings the angle round: a press
  // there never turns the wheel.
  if (mode == modeReplay && r < centerRadius * scale) return;
  touching = true;
  const float a = touchAngle(dx, dy);
  if (mode == modeReplay)
    lastDragAngle = a;
  else
    setSelectedEventNormal(a);
}

void gameCircleVis::touchMoved(ofTouchEventArgs& touch) {
  if (!touching) return;
  const float a = touchAngle(touch.x - x, touch.y - y);
  if (mode == modeReplay)
    setSelectedEventReplay(a);
  else
    setSelectedEventNormal(a);
}

void gameCircleVis::touchUp(ofTouchEventArgs& touch) { touching = false; }

void gameCircleVis::setEventColor(int event) {
  ofSetHexColor(data->events[event].half == 1 ? data->homeDisplayColor : data->awayDisplayColor);
}

void gameCircleVis::setDefaultColor() { ofSetColor(150, 150, 150); }

bool gameCircleVis::eventColoured(int event) const {
  // While a finger is down only the selected bar is coloured; otherwise the batter and pitcher
  // modes colour only events whose player or pitcher id matches.
  if (touching) return event == selectedEvent;
  switch (mode) {
    case modeBatter: return data->events[event].playerid == playerId;
    case modePitcher: return data->events[event].pitcherid == playerId;
    default: return true;
  }
}

void gameCircleVis::draw() {
  ofPushMatrix();
  ofTranslate(x, y, 0);
  ofScale(scale, scale, 1);
  ofRotateZ(rotation);
  if (mode == modeReplay)
    drawReplayMode();
  else
    drawNormal();
  ofPopMatrix();
}

void gameCircleVis::drawNormal() {
  drawBGCircle();
  drawEventsNormal();
  drawInningsNormal();
  drawCenterCircle(centerRadius);
  drawLegend();
  // The centre shows the touched event's score and play, else the final score in mode 0, else the
  // player's name.
  if (touching && !data->events.empty())
    drawSelectedEventInfo();
  else if (mode == modeAll)
    drawGameOverviewInfo();
  else
    drawPlayerName();
}

void gameCircleVis::drawBGCircle() {
  ofFill();
  ofSetColor(255, 255, 255, 255);
  images->images[imageManager::WHITE_CIRCLE_SHADOW_LARGE].draw(-width / 2, -height / 2);
  for (int i = 0; i < ringCount; ++i) {
    ofSetColor(150, 150, 150, 50);
    ofCircle(0, 0, static_cast<float>(innerRadius + ringStep * i));
  }
}

void gameCircleVis::drawEventsNormal() {
  const int n = static_cast<int>(std::min(barHeights.size(), data->events.size()));
  ofxKolmoImageTexture& line = images->images[imageManager::PIXEL_LINE];
  for (int i = 0; i < n; ++i) {
    ofPushMatrix();
    ofRotateZ(normalBarAngle(i, n));
    if (eventColoured(i))
      setEventColor(i);
    else
      setDefaultColor();
    const float h = std::floor(barHeights[i]);
    // Each bar runs from the centre outward; the discs drawn after it hide the part inside radius
    // 133.
    line.draw(0, -h, static_cast<float>(barWidth), h);
    ofPopMatrix();
  }
}

void gameCircleVis::drawInningsNormal() {
  ofSetColor(255, 255, 255, 255);
  images->images[imageManager::WHITE_CIRCLE_SHADOW_LARGE].draw(-133, -133, 266, 266);
  ofSetColor(77, 77, 77);
  images->images[imageManager::WHITE_CIRCLE_MEDIUM].draw(-125, -125, 250, 250);
  const int n = static_cast<int>(data->events.size());
  drawInnings(n > 0 ? normalBarAngle(0, n) : 0, n > 0 ? normalBarAngle(1, n) - normalBarAngle(0, n) : 0);
}

std::vector<gameCircleVis::inningSlice> gameCircleVis::inningSlices(const std::vector<event>& events, float start,
                                                                    float step) {
  std::vector<inningSlice> slices;
  if (events.empty()) {
    slices.push_back({1, 0, 360});
    return slices;
  }
  int previousInning = 1;
  float previousAngle = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].inning == previousInning) continue;
    const float angle = start + i * step;
    // Example: innings 1, 1, 2, 2, 2, 3 with start 9 and step 10 give {1, 29, 29}, {2, 59, 30} and
    // the closing {3, 0, 301}; the first span counts from 0, not from start.
    slices.push_back({previousInning, angle, angle - previousAngle});
    previousAngle = angle;
    previousInning = events[i].inning;
  }
  slices.push_back({previousInning, 0, 360 - previousAngle});
  return slices;
}

void gameCircleVis::drawInnings(float start, float step) {
  for (const inningSlice& s : inningSlices(data->events, start, step)) drawInningSlice(s.inning, s.angle, s.span);
}

void gameCircleVis::drawInningSlice(int inning, float angle, float span) {
  ofPushMatrix();
  // Rotated to the boundary, the divider runs from the centre out to the inning ring. Turning back
  // half the span then centres the number in its slice, just inside radius 125.
  ofRotateZ(angle);
  ofSetColor(255, 255, 255);
  images->images[imageManager::PIXEL_LINE].draw(-2, -inningRingRadius, 4, inningRingRadius);
  ofRotateZ(-span / 2);
  ofFill();
  ofxFreeType2& font = fonts->futuraMedium16;
  const std::string text = std::to_string(inning);
  font.drawString(text, -font.getStringWidth(text) / 2, 8 - inningRingRadius);
  ofPopMatrix();
}

void gameCircleVis::drawCenterCircle(int radius) {
  ofFill();
  ofSetColor(255, 255, 255);
  images->images[imageManager::WHITE_CIRCLE_MEDIUM].draw(-radius, -radius, 2 * radius, 2 * radius);
}

void gameCircleVis::drawLegend() {
  ofFill();
  ofSetColor(255, 255, 255);
  ofCircleSlice(0, 0, outerRadius, 85, 95, true, false);
  ofxKolmoImageTexture& line = images->images[imageManager::PIXEL_LINE];
  ofPushMatrix();
  ofRotateZ(-gap / 2);
  line.draw(-3, -outerRadius, 6, outerRadius);
  ofRotateZ(gap);
  line.draw(-3, -outerRadius, 6, outerRadius);
  ofPopMatrix();
  ofSetColor(0, 0, 0);
  ofxFreeType2& font = fonts->futuraMedium12;
  for (int i = 0; i < ringCount; ++i) {
    const char* label = resultClass::label(i);
    font.drawString(label, -font.getStringWidth(label) / 2, font.getLineHeight() / 2 - innerRadius - ringStep * i);
  }
}

void gameCircleVis::drawGameOverviewInfo() { drawScore(65, data->awayRuns, data->homeRuns); }

void gameCircleVis::drawSelectedEventInfo() {
  if (selectedEvent < 0 || selectedEvent >= static_cast<int>(data->events.size())) return;
  const event& e = data->events[selectedEvent];
  drawScore(35, e.awayscore, e.homescore);
  drawNarrative(5);
}

ofxFreeType2& gameCircleVis::teamNameFont(const std::string& name) {
  // Our face runs wider than the one the layout was made for: a long nickname steps down a size or two.
  for (ofxFreeType2* f : {&fonts->futuraMedium16, &fonts->futuraMedium14})
    if (f->getStringWidth(name) <= scoreColumnWidth) return *f;
  return fonts->futuraMedium12;
}

float gameCircleVis::teamNameScale(const std::string& name) {
  const int w = teamNameFont(name).getStringWidth(name);
  // Only the smallest size can still be too wide: a 95-pixel name gives 76 / 95 = 0.8.
  return w > scoreColumnWidth ? static_cast<float>(scoreColumnWidth) / w : 1.0f;
}

void gameCircleVis::drawScore(int top, int awayScore, int homeScore) {
  ofPushMatrix();
  // From the disc's top-left corner, columns centred at 60 and 140 sit 40 pixels either side of
  // the centre, and names go one bold line below the digits.
  ofTranslate(-centerRadius, -centerRadius);
  ofxFreeType2& big = fonts->futuraBold42;
  const int nameY = top + big.getLineHeight();
  auto column = [&](int centre, int colour, int score, const std::string& name) {
    ofSetHexColor(colour);
    const std::string digits = std::to_string(score);
    big.drawString(digits, centre - big.getStringWidth(digits) / 2, top);
    ofxFreeType2& small = teamNameFont(name);
    const float s = teamNameScale(name);
    ofPushMatrix();
    ofTranslate(centre - s * small.getStringWidth(name) / 2, static_cast<float>(nameY));
    ofScale(s, s, 1);
    small.drawString(name, 0, 0);
    ofPopMatrix();
  };
  column(60, data->awayDisplayColor, awayScore, data->away.name);
  column(140, data->homeDisplayColor, homeScore, data->home.name);
  ofPopMatrix();
}

float gameCircleVis::narrativeLayout(ofxFreeType2& font, const std::string& text, float top,
                                     std::vector<std::string>& lines) {
  // The play text keeps inside the white disc: lines follow its chord, and a long play is drawn smaller.
  for (float s : {1.0f, 0.85f, 0.7f, 0.6f, 0.5f})
    if (discText::wrap(font, text, top / s, centerRadius / s, 4, lines)) return s;
  return 0;
}

void gameCircleVis::drawNarrative(int top) {
  const std::string& text = data->events[selectedEvent].pbp;
  ofxFreeType2& font = fonts->futuraMedium12;
  const int lh = font.getLineHeight();
  std::vector<std::string> lines;
  // Lines start where the original text area did: the offset applies twice, once for the frame, once for the area.
  const float s = narrativeLayout(font, text, static_cast<float>(2 * top), lines);
  if (s <= 0) return;
  ofPushMatrix();
  ofScale(s, s, 1);
  ofSetColor(0, 0, 0, 255);
  // The first line's y is in scaled units: top 5 at scale 0.85 gives 10 / 0.85 = 11.76, truncated
  // to 11.
  const int first = static_cast<int>(2 * top / s);
  for (size_t i = 0; i < lines.size(); ++i)
    font.drawString(lines[i], -font.getStringWidth(lines[i]) / 2, first + static_cast<int>(i) * lh);
  ofPopMatrix();
}

ofxFreeType2& gameCircleVis::playerNameFont(const std::string& upperName) {
  const int boxWidth = 2 * (centerRadius - 15);
  for (ofxFreeType2* f :
       {&fonts->futuraMedium21, &fonts->futuraMedium18, &fonts->futuraMedium16, &fonts->futuraMedium14}) {
    bool wordsFit = true;
    size_t i = 0;
    // Each space-separated word must fit the 170-pixel box on its own, and the wrapped name must
    // be at most 100 high; if all four sizes fail, the font falls back to 12.
    while (i <= upperName.size() && wordsFit) {
      size_t j = upperName.find(' ', i);
      if (j == std::string::npos) j = upperName.size();
      wordsFit = f->getStringWidth(upperName.substr(i, j - i)) <= boxWidth;
      i = j + 1;
    }
    if (wordsFit && f->getStringHeight(upperName, boxWidth) <= 100) return *f;
  }
  return fonts->futuraMedium12;
}

void gameCircleVis::drawPlayerName() {
  if (!playerLabelFont) return;
  const int boxWidth = 2 * (centerRadius - 15);
  ofSetColor(0, 0, 0);
  playerLabelFont->drawTextArea(playerLabel, -boxWidth / 2, -playerLabelHeight / 2, boxWidth, 100, OF_TEXT_ALIGN_CENTER,
                                true, false);
}

void gameCircleVis::drawReplayMode() {
  drawReplayEvents();
  drawCenterCircle(static_cast<int>(replayBaseHeight * 0.75f));
  drawReplayInnings();
}

void gameCircleVis::drawReplayEvents() {
  const int n = static_cast<int>(std::min(barHeights.size(), data->events.size()));
  ofxKolmoImageTexture& line = images->images[imageManager::PIXEL_LINE];
  for (int i = 0; i < n; ++i) {
    ofPushMatrix();
    ofRotateZ(replayBarAngle(i, n));
    setEventColor(i);
    const float h = std::floor(barHeights[i]);
    line.draw(-barWidth / 2, -h, static_cast<float>(barWidth), h);
    ofPopMatrix();
  }
}

void gameCircleVis::drawReplayInnings() {
  ofSetColor(77, 77, 77);
  images->images[imageManager::WHITE_CIRCLE_MEDIUM].draw(-125, -125, 250, 250);
  const int n = static_cast<int>(data->events.size());
  // Replay slices start at 0° and step one bar each, matching replayBarAngle; the white 100-radius
  // disc drawn next covers the inner part of the dividers.
  drawInnings(0, n > 0 ? 360.0f / n : 0);
  ofSetColor(255, 255, 255);
  images->images[imageManager::WHITE_CIRCLE_MEDIUM].draw(-100, -100, 200, 200);
}
