// The text block of one season: year, wins, losses, winning percentage and post-season badges. On a
// season card the texts are centred with wins and losses on one line; as the panel beside the charts they
// are left-aligned, one per line. Every text is shrunk to the room of its mode when it would not fit.
#pragma once
#include <string>
#include <vector>

#include "ofPoint.h"

class imageManager;
class fontManager;
class selectASeasonData;
class ofxKolmoImageTexture;
class ofxFreeType2;

class seasonInfo {
 public:
  void setup(int x, int y, bool cardMode);
  // Season i of the loader; an index without a season leaves every text empty and no badges.
  void setInfo(int seasonIndex);
  void setTextPositions();
  void draw();

  // Widest a text may be: on a card the card less its margins, in the panel the column left of the charts.
  static constexpr int kCardTextLimit = 360;
  static constexpr int kPanelTextLimit = 205;
  // Where the charts beside the panel begin (the lists' left edge; the radar starts further right). The panel's
  // badges keep their natural step unless the row would reach it.
  static constexpr int kPanelChartsLeft = 290;

  // The card's one line of wins and losses.
  std::string joinedText() const { return winsText + " | " + lossesText; }

  std::string yearText;
  int x = 0, y = 0;
  ofPoint yearPos, winsPos, lossesPos, percentagePos;
  std::string winsText, lossesText, percentageText;
  bool cardMode = true;
  std::vector<ofxKolmoImageTexture*> badges;
  // Below 1 where a text was shrunk to fit.
  float yearScale = 1, winsScale = 1, lossesScale = 1, percentageScale = 1;
  // Where the first badge is drawn, and the distance from one badge to the next: the first badge's width
  // plus 10, closed up in the panel so that three badges end inside its column.
  ofPoint badgePos() const;
  int badgeStep() const;

 private:
  void drawText(ofxFreeType2& font, const std::string& text, const ofPoint& at, float scale);

  imageManager* images = nullptr;
  fontManager* fonts = nullptr;
  selectASeasonData* data = nullptr;
};
