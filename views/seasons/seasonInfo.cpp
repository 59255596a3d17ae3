/*
 * Fills and draws one season's text block. setInfo turns the loader's season into year, win, loss
 * and percentage texts plus badge images. setTextPositions then fixes each text's scale and
 * position for the mode chosen in setup. draw renders the texts and lays the badges out with
 * badgeStep and badgePos. setup must run first, because it fetches the font, image and data
 * singletons that every other method reads.
 */
#include "seasonInfo.h"

#include "fontManager.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "seasonLayout.h"
#include "selectASeasonData.h"

void seasonInfo::setup(int ax, int ay, bool card) {
  x = ax;
  y = ay;
  cardMode = card;
  fonts = fontManager::getInstance();
  data = selectASeasonData::getInstance();
  images = imageManager::getInstance();
}

void seasonInfo::setInfo(int i) {
  // Badges are emptied up front, so an index without a season also ends with none.
  badges.clear();
  if (i < 0 || i >= data->getNumSeasons()) {
    yearText.clear();
    winsText.clear();
    lossesText.clear();
    percentageText.clear();
    // Positions are still recomputed, so scales left over from the previous season's texts do not
    // linger; an empty text measures 0 and gets scale 1.
    setTextPositions();
    return;
  }
  const season& s = data->seasons[i];
  // Index 0 of teamStats holds wins and index 1 holds losses; a negative figure counts as absent
  // and shows as "-".
  const float wins = s.teamStats[0], losses = s.teamStats[1];
  // The year goes through a float printed with 0 decimals, so 1927 becomes "1927".
  yearText = s.year >= 0 ? ofToString(static_cast<float>(s.year), 0) : "-";
  winsText = "WINS: " + seasonLayout::countText(wins);
  lossesText = "LOSSES: " + seasonLayout::countText(losses);
  percentageText = "PERCENTAGE: " + seasonLayout::percentageText(wins, losses);
  setTextPositions();

  // Badges are pushed in post-season order: division series, league series, world series. The
  // first two take the AL or NL flag from the season's league.
  const bool al = s.league == "AL";
  if (s.divisionSeriesWon) badges.push_back(&images->images[al ? imageManager::FLAG_ALDS : imageManager::FLAG_NLDS]);
  if (s.leagueSeriesWon) badges.push_back(&images->images[al ? imageManager::FLAG_AL : imageManager::FLAG_NL]);
  if (s.worldSeriesWon) badges.push_back(&images->images[imageManager::FLAG_WS]);
}

void seasonInfo::setTextPositions() {
  const int lh64 = fonts->futuraBold64.getLineHeight();
  const int lh18 = fonts->futuraMedium18.getLineHeight();
  const int limit = cardMode ? kCardTextLimit : kPanelTextLimit;
  const int yearW = fonts->futuraBold64.getStringWidth(yearText);
  yearScale = seasonLayout::fitScale(yearW, limit);
  if (cardMode) {
    const int joinedW = fonts->futuraMedium18.getStringWidth(joinedText());
    const int pctW = fonts->futuraMedium18.getStringWidth(percentageText);
    winsScale = lossesScale = seasonLayout::fitScale(joinedW, limit);
    percentageScale = seasonLayout::fitScale(pctW, limit);
    // Centred: a shrunk text is centred at its shrunk width.
    yearPos.set(x - static_cast<int>(yearW * yearScale) / 2, y + 50);
    // Centring uses the shrunk width: that 400-wide line at scale 0.9 starts 180 left of x.
    winsPos.set(x - static_cast<int>(joinedW * winsScale) / 2, y + 60 + lh64);
    lossesPos = winsPos;
    percentagePos.set(x - static_cast<int>(pctW * percentageScale) / 2, y + 60 + lh64 + 10 + lh18);
  } else {
    winsScale = seasonLayout::fitScale(fonts->futuraMedium18.getStringWidth(winsText), limit);
    lossesScale = seasonLayout::fitScale(fonts->futuraMedium18.getStringWidth(lossesText), limit);
    percentageScale = seasonLayout::fitScale(fonts->futuraMedium18.getStringWidth(percentageText), limit);
    yearPos.set(x - 5, y + 50);
    winsPos.set(x, y + 60 + lh64);
    lossesPos.set(x, y + 70 + lh64 + lh18);
    percentagePos.set(x, y + 80 + lh64 + 2 * lh18);
  }
}

int seasonInfo::badgeStep() const {
  if (badges.empty()) return 0;
  const int w = badges[0]->width;
  int step = w + 10;
  const int n = static_cast<int>(badges.size());
  // Example in the panel at x 75 with badges 80 wide: the natural step is 90, and three badges
  // would end at 75 + 80 + 180 = 335, past 290. The step closes to (290 - 75 - 80) / 2 = 67.
  if (!cardMode && n > 1 && x + w + (n - 1) * step > kPanelChartsLeft) step = (kPanelChartsLeft - x - w) / (n - 1);
  return step;
}

ofPoint seasonInfo::badgePos() const {
  // With no badges the spot matches the one the badges would start from in the panel, and the
  // row's unshifted start on a card.
  if (badges.empty()) return cardMode ? ofPoint(x + 10, 210) : ofPoint(x, 390);
  const int step = badgeStep();
  // On a card the row is shifted left by half its steps. Three badges at step 90 start 135 left of
  // x + 10.
  if (cardMode) return ofPoint(x + 10 - static_cast<int>(step * badges.size() / 2), 210);
  return ofPoint(x, 390);
}

void seasonInfo::drawText(ofxFreeType2& font, const std::string& text, const ofPoint& at, float scale) {
  if (text.empty()) return;
  // An unshrunk text is drawn straight at its integer position, with no matrix push.
  if (scale >= 1) {
    font.drawString(text, static_cast<int>(at.x), static_cast<int>(at.y));
    return;
  }
  // A shrunk text is drawn at the origin of a scaled matrix, so its start point stays at the given
  // position while its size shrinks.
  ofPushMatrix();
  ofTranslate(static_cast<int>(at.x), static_cast<int>(at.y));
  ofScale(scale, scale);
  font.drawString(text, 0, 0);
  ofPopMatrix();
}

void seasonInfo::draw() {
  ofSetColor(255, 255, 255);
  drawText(fonts->futuraBold64, yearText, yearPos, yearScale);
  if (cardMode) {
    // An empty winsText means no season; skipping it keeps the bare " | " separator off the card.
    if (!winsText.empty()) drawText(fonts->futuraMedium18, joinedText(), winsPos, winsScale);
  } else {
    drawText(fonts->futuraMedium18, winsText, winsPos, winsScale);
    drawText(fonts->futuraMedium18, lossesText, lossesPos, lossesScale);
  }
  drawText(fonts->futuraMedium18, percentageText, percentagePos, percentageScale);
  if (badges.empty()) return;
  const int step = badgeStep();
  const ofPoint start = badgePos();
  for (size_t k = 0; k < badges.size(); ++k) badges[k]->draw(start.x + static_cast<float>(k * step), start.y);
}
