/*
 * Draws and drives the season band. draw lays out the guide lines with their side labels, one bar
 * per season from seasonLayout::bar, and year ticks whose labels seasonLayout thins out. Touches
 * inside the band go through seasonAt to the loader's current season, which the cards view also
 * follows.
 */
#include "selectASeasonTimeline.h"

#include <cmath>
#include <string>
#include <vector>

#include "Tweenzor.h"
#include "fontManager.h"
#include "ofGraphics.h"
#include "seasonLayout.h"
#include "selectASeasonData.h"

void selectASeasonTimeline::setup() {
  fonts = fontManager::getInstance();
  data = selectASeasonData::getInstance();
  x = 80;
  y = 530;
  width = 875;
  height = 70;
  barWidth = 7;
  margin = 15;
}

void selectASeasonTimeline::drawSideLabels(const char* label, int top) {
  ofxFreeType2& font = fonts->futuraMedium12;
  const int w = font.getStringWidth(label);
  // The left copy ends 5 pixels before the guides' overhang, and the right copy starts 5 pixels
  // after it.
  font.drawString(label, static_cast<int>(x - w - margin - 5), top);
  font.drawString(label, static_cast<int>(x + width + margin + 5), top);
}

void selectASeasonTimeline::draw() {
  const int n = data->getNumSeasons();
  const int cur = data->getCurSeason();
  const int h2 = fonts->futuraMedium12.getLineHeight() / 2;

  ofFill();
  ofSetColor(0, 0, 0, 100);
  // Mid-height is as far as a .500 bar reaches, since bar maps .500 to half the band.
  ofLine(x - margin, y + height / 2, x + width + margin, y + height / 2);
  drawSideLabels(".500", static_cast<int>(y + height / 2 - h2));

  ofSetColor(0, 0, 0, 255);
  seasonLayout::rect r;
  for (int i = 0; i < n; ++i) {
    // The current season is skipped here and drawn last in the team colour, so no other bar lies
    // over it.
    if (i == cur) continue;
    const season& s = data->seasons[i];
    if (seasonLayout::bar(s.teamStats[0], s.teamStats[1], i, n, x, y, width, height, barWidth, r))
      ofRect(r.x, r.y, r.w, r.h);
  }
  // The range check draws no highlighted bar while the current index names no season.
  if (cur >= 0 && cur < n) {
    const season& s = data->seasons[cur];
    ofSetHexColor(data->team.primaryColor);
    if (seasonLayout::bar(s.teamStats[0], s.teamStats[1], cur, n, x, y, width, height, barWidth, r))
      ofRect(r.x, r.y, r.w, r.h);
  }

  ofSetColor(0, 0, 0);
  std::vector<int> years(n);
  for (int i = 0; i < n; ++i) years[i] = data->seasons[i].year;
  ofxFreeType2& yearFont = fonts->futuraMedium16;
  // Year labels sit one line height below the band.
  const int yearTop = static_cast<int>(std::lround(y + height + yearFont.getLineHeight()));
  const std::vector<seasonLayout::tick> ticks = seasonLayout::ticks(years, x, width);
  std::vector<float> centres;
  std::vector<int> widths;
  std::vector<std::string> texts;
  for (const seasonLayout::tick& t : ticks) {
    texts.push_back(std::to_string(years[t.index]));
    centres.push_back(t.x);
    widths.push_back(yearFont.getStringWidth(texts.back()));
  }
  // Every tick keeps its 5-pixel stroke; only the labels are thinned.
  const std::vector<bool> shown = seasonLayout::labelsShown(centres, widths, kLabelGap);
  ofSetLineWidth(2);
  for (size_t k = 0; k < ticks.size(); ++k) {
    ofLine(ticks[k].x, y + height, ticks[k].x, y + height + 5);
    if (shown[k]) yearFont.drawString(texts[k], static_cast<int>(std::lround(ticks[k].x - widths[k] / 2.0f)), yearTop);
  }

  // .750 is the band's top edge and .250 its bottom edge, matching the 0 to 1 span of the bar
  // mapping.
  drawSideLabels(".750", static_cast<int>(y - h2));
  ofSetLineWidth(1);
  ofLine(x - margin, y, x + width + margin, y);
  drawSideLabels(".250", static_cast<int>(y + height - h2));
  ofLine(x - margin, y + height, x + width + margin, y + height);
}

bool selectASeasonTimeline::inside(float tx, float ty) const {
  return x < tx && tx < x + width && y < ty && ty < y + height;
}

void selectASeasonTimeline::scrub(ofTouchEventArgs& touch) {
  // Touches outside the band or exactly on its edge are ignored, so a drag that leaves the band
  // keeps the last season it chose.
  if (!inside(touch.x, touch.y)) return;
  const int i = seasonLayout::seasonAt(touch.x, x, width, data->getNumSeasons());
  // A result of -1 (no seasons) leaves the current season as it was.
  if (i >= 0) data->setCurSeason(i);
}

void selectASeasonTimeline::touchDown(ofTouchEventArgs& touch) { scrub(touch); }

void selectASeasonTimeline::touchMoved(ofTouchEventArgs& touch) {
  scrub(touch);
  Tweenzor::update();
}
