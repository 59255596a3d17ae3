/*
 * Lays out and draws the game strip: barCentre spreads the bars, barOf sizes each by result and
 * selection, and gameAt turns a touch into a game index. Every frame draw reads the schedule and
 * current game from the shared selectAGameData, and scrubbing writes the current game back there.
 */
#include "selectAGameTimeline.h"

#include "fontManager.h"
#include "gameOverview.h"
#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofMath.h"
#include "ofUtils.h"
#include "ofxKolmoToUpper.h"
#include "selectAGameData.h"

void selectAGameTimeline::setup() {
  data = selectAGameData::getInstance();
  fonts = fontManager::getInstance();
  x = 80;
  y = 530;
  width = 875;
  height = 40;
  barWidth = 2;
  overhang = 20;
}

float selectAGameTimeline::barCentre(int i, int n) const {
  // One bar, or none, leaves no spacing to compute since n - 1 would be 0; with the default layout
  // it stands at 80 + 437.5 = 517.5.
  if (n < 2) return x + width / 2;
  // The first and last bars sit on the strip's ends: with n = 4 the step is 875 / 3 ≈ 291.7,
  // giving centres 80, 371.7, 663.3 and 955.
  const float step = width / (n - 1);
  return x + i * step;
}

selectAGameTimeline::bar selectAGameTimeline::barOf(const gameOverview& game, int i, int n, bool selected) const {
  const float bx = barCentre(i, n);
  // Wins reach the top guide and every other result only the middle one; all bars stand on the
  // bottom edge at y + height. A selected bar is twice as wide, still centred on bx.
  const float bh = game.result == "W" ? height : height * 0.5f;
  if (selected) return bar{bx - barWidth, y + height - bh, 2 * barWidth, bh};
  return bar{bx - barWidth * 0.5f, y + height - bh, barWidth, bh};
}

int selectAGameTimeline::gameAt(float tx, float ty, int n) const {
  if (n <= 0) return -1;
  // The comparisons are strict, so a touch exactly on the strip's border selects nothing.
  if (!(tx > x && tx < x + width && ty > y && ty < y + height)) return -1;
  // The strip is cut into n equal slices: with n = 4, a touch at x = 580 gives 500 / 875 · 4 ≈
  // 2.29, truncated to game 2.
  const int i = static_cast<int>(ofMap((tx - x) / width, 0, 1, 0, static_cast<float>(n)));
  // Float rounding at the right end can yield n; it is held to the last game.
  return i < n ? i : n - 1;
}

std::string selectAGameTimeline::dateText(const gameOverview& g) {
  return g.dayofweek + ", " + g.monthtext + " " + g.daytext + ", ";
}

std::string selectAGameTimeline::parkText(const gameOverview& g) {
  return ofxKolmoToUpper(g.parkname + ", " + g.parklocation);
}

void selectAGameTimeline::draw() {
  const int n = data->getNumGames();
  const int cur = data->getCurGame();
  const int W = ofGetWidth();
  ofFill();
  for (int i = 0; i < n; ++i) {
    const gameOverview& g = data->games[i];
    const bool selected = i == cur;
    if (selected)
      ofSetHexColor(data->team.primaryColor);
    else if (g.playoffgame)
      ofSetColor(150, 150, 150, 255);
    else
      ofSetColor(0, 0, 0, 255);
    const bar b = barOf(g, i, n, selected);
    ofRect(b.left, b.top, b.width, b.height);
  }

  // Without games there is no selected game to describe.
  if (cur >= 0 && cur < n) {
    const gameOverview& g = data->games[cur];
    ofSetColor(0, 0, 0);
    const std::string date = dateText(g);
    const std::string year = ofToString(data->year);
    const int dw = fonts->futuraMedium24.getStringWidth(date);
    const int yw = fonts->futuraBold24.getStringWidth(year);
    // The date and the year are centred together on the window width.
    const int start = W / 2 - (dw + yw) / 2;
    fonts->futuraMedium24.drawString(date, start, 600);
    fonts->futuraBold24.drawString(year, start + dw + 5, 600);

    const std::string park = parkText(g);
    const int pw = fonts->futuraMedium12.getStringWidth(park);
    fonts->futuraMedium12.drawString(park, W / 2 - pw / 2, 610 + fonts->futuraBold24.getLineHeight());
  }

  ofSetColor(0, 0, 0, 255);
  // The top guide is labelled for wins and the middle one for losses, matching the two bar
  // heights; the bottom guide has no label.
  drawGuide(y, "W");
  drawGuide(y + height * 0.5f, "L");
  ofSetColor(0, 0, 0, 255);
  drawGuide(y + height, "");
}

void selectAGameTimeline::drawGuide(float g, const std::string& label) {
  ofLine(x - overhang, g, x + width + overhang, g);
  if (label.empty()) return;
  ofxFreeType2& font = fonts->futuraMedium12;
  const int w = font.getStringWidth(label);
  const int h = font.getStringHeight(label);
  const int ly = static_cast<int>(g - h / 2);
  font.drawString(label, static_cast<int>(x - overhang - w - 5), ly);
  font.drawString(label, static_cast<int>(x + width + overhang + 5), ly);
}

void selectAGameTimeline::scrub(ofTouchEventArgs& touch) {
  const int i = gameAt(touch.x, touch.y, data->getNumGames());
  // A touch off the strip leaves the current game as it is. Since both press and drag call this,
  // sliding along the strip walks through the games.
  if (i >= 0) data->setCurGame(i);
}

void selectAGameTimeline::touchDown(ofTouchEventArgs& touch) { scrub(touch); }
void selectAGameTimeline::touchMoved(ofTouchEventArgs& touch) { scrub(touch); }
