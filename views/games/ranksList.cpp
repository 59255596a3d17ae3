/*
 * Draws a titled standings list in one or more columns. setup() fixes its place and column count.
 * update() copies either the division or the league standings from the shared game data. draw()
 * paints a rule, the title, a second rule and then the rows, filling each column from top to
 * bottom before moving to the next. Our team's row is in bold, and a row too wide for its column
 * is scaled down.
 */
#include "ranksList.h"

#include <cmath>

#include "fontManager.h"
#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofxKolmoToUpper.h"
#include "selectAGameData.h"

void ranksList::setup(std::string title_, int x_, int y_, int columns_, bool division) {
  data = selectAGameData::getInstance();
  fonts = fontManager::getInstance();
  title = title_;
  x = x_;
  y = y_;
  columns = columns_;
  divisionList = division;
  columnWidth = 165;
  // The width is the column count times 165 px.
  width = columns * 165;
  gap = 5;
}

void ranksList::update() { ranks = divisionList ? data->getDivisionStandings() : data->getLeagueStandings(); }

int ranksList::perColumn(int count, int cols) {
  if (cols <= 0 || count <= 0) return 0;
  // Rows per column, rounded up so no team is left over. Example: 15 teams in 2 columns gives 8.
  return static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cols)));
}

void ranksList::cellOf(int k, int count, int cols, int& column, int& row) {
  const int per = perColumn(count, cols);
  // The list fills column by column. Example: 15 teams in 2 columns put index 9 in column 1, row
  // 1. A zero per-column count puts everything at (0, 0).
  column = per > 0 ? k / per : 0;
  row = per > 0 ? k % per : 0;
}

float ranksList::fitScale(int w) const {
  const int room = columnWidth - kColumnGutter;
  // The usable width is the column less the gutter; wider text gets the factor that brings it back
  // to exactly that width.
  return w > room ? static_cast<float>(room) / w : 1.0f;
}

void ranksList::draw() {
  ofSetColor(255, 255, 255);
  ofRect(x, y, width, 1);
  ofxFreeType2& titleFont = fonts->futuraMedium18;
  const int th = titleFont.getStringHeight(title);
  titleFont.drawString(title, x, y + gap);
  ofRect(x, y + gap + th + gap, width, 1);

  // The rows start 25 px below the title's top edge, each step being the row font's line height
  // plus 8.
  const int top = y + gap + th + 25;
  const int step = fonts->futuraMedium16.getLineHeight() + 8;
  const int count = static_cast<int>(ranks.size());
  // With no columns only the header is drawn, before cellOf() would be asked to divide by zero
  // rows.
  if (columns <= 0) return;
  const std::string& teamName = data->team.name;
  for (int k = 0; k < count; ++k) {
    int column = 0, row = 0;
    cellOf(k, count, columns, column, row);
    const rank& r = ranks[k];
    const std::string line = ofToString(r.rank) + " " + r.name;
    // Names are compared in upper case against the team name, so our team is found whatever case
    // the standings use.
    ofxFreeType2& font = ofxKolmoToUpper(r.name) == teamName ? fonts->futuraBold16 : fonts->futuraMedium16;
    const int lx = x + column * columnWidth;
    const int ly = top + row * step;
    // Our face is wider than the one the columns were laid out for: a name that would run into the next
    // column is narrowed to fit.
    const float k2 = fitScale(font.getStringWidth(line));
    if (k2 < 1) {
      ofPushMatrix();
      ofTranslate(lx, ly);
      // Scaling after the translate keeps the row anchored at its cell's corner while it narrows.
      ofScale(k2, k2);
      font.drawString(line, 0, 0);
      ofPopMatrix();
    } else {
      font.drawString(line, lx, ly);
    }
  }
}
