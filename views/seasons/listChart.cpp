/*
 * Keeps one row per label in maps keyed by label: stats holds the figure, pcts the bar fraction
 * that Tweenzor animates in place, absent the labels without a fraction. draw walks stats in key
 * order and places each row with rowAt.
 */
#include "listChart.h"

#include <cmath>

#include "Tweenzor.h"
#include "fontManager.h"
#include "ofGraphics.h"
#include "ofUtils.h"

void listChart::setup(std::string t, int ax, int ay, int s) {
  title = std::move(t);
  x = ax;
  y = ay;
  // A negative split is taken as 0, which puts every row in the second column.
  split = static_cast<unsigned int>(s < 0 ? 0 : s);
  barMax = 146.0f;
  barHeight = 16;
  colWidth = 200;
  fonts = fontManager::getInstance();
}

void listChart::clear() {
  // The tweens hold the addresses of pcts values, so they are removed before the entries are.
  for (auto& p : pcts) Tweenzor::removeTweens(&p.second);
  stats.clear();
  pcts.clear();
  absent.clear();
}

void listChart::addStat(std::string label) {
  // A row re-added while its bar is still gliding must lose that tween, or the tween would
  // overwrite the 0 set here.
  Tweenzor::removeTweens(&pcts[label]);
  stats[label] = 0;
  pcts[label] = 0;
  absent.erase(label);
}

void listChart::setStat(std::string label, float value) { stats[label] = value; }

void listChart::setPct(std::string label, float fraction) {
  float& pct = pcts[label];
  // Written as !(fraction >= 0), so NaN counts as absent as well as negative values.
  if (!(fraction >= 0)) {
    // An absent fraction is not a bar pointing left: the row shows none, and a later season's bar grows from 0.
    absent.insert(label);
    Tweenzor::removeTweens(&pct);
    pct = 0;
    return;
  }
  absent.erase(label);
  Tweenzor::add(&pct, pct, fraction, 0, 10, EASE_OUT_EXPO);
}

int listChart::ruleWidth() const { return split < stats.size() ? 2 * colWidth : colWidth; }

listChart::rowPosition listChart::rowAt(int i) const {
  rowPosition p;
  // Rows from index split on fill a second column colWidth to the right, starting again at the
  // top: with split 5, row 6 starts at x + 200, y + 90.
  if (i >= static_cast<int>(split)) {
    p.x = x + colWidth;
    p.y = y + 40 + (i - static_cast<int>(split)) * kRowPitch;
  } else {
    p.x = x;
    p.y = y + 40 + i * kRowPitch;
  }
  return p;
}

int listChart::decimalsFor(const std::string& label) {
  return label == "BATTING AVERAGE" || label == "ON BASE PERCENTAGE" || label == "EARNED RUN AVERAGE" ? 3 : 0;
}

std::string listChart::figureText(float stat, int decimals) {
  if (!(stat >= 0)) return "-";
  return ofToString(stat, decimals);
}

void listChart::draw() {
  fonts->futuraMedium18.drawString(title, x, y);
  width = ruleWidth();
  ofFill();
  ofRect(static_cast<float>(x), static_cast<float>(y + 20), static_cast<float>(width), 2);
  int i = 0;
  for (const auto& row : stats) {
    const rowPosition p = rowAt(i);
    auto pct = pcts.find(row.first);
    const float fraction = pct == pcts.end() || isAbsent(row.first) ? -1.0f : pct->second;
    drawBar(p.x, p.y, row.first, fraction, row.second, decimalsFor(row.first));
    ++i;
  }
}

int listChart::drawBar(int bx, int by, std::string label, float pct, float stat, int decimals) {
  fonts->futuraMedium14.drawString(label, bx, by);
  ofFill();
  // A fraction of 0.5 fills 73 of the 146 px box; a missing or absent row passes -1 and shows only
  // the outline.
  if (pct > 0) ofRect(static_cast<float>(bx), static_cast<float>(by + 20), pct * barMax, static_cast<float>(barHeight));
  ofNoFill();
  ofRect(static_cast<float>(bx - 2), static_cast<float>(by + 18), barMax + 4, static_cast<float>(barHeight + 5));
  ofFill();
  fonts->futuraMedium14.drawString(figureText(stat, decimals), static_cast<int>(bx + barMax + 10), by + 22);
  return kRowPitch;
}
