// The season lists: the current season's hitting and pitching statistics as two bar lists over the
// team-coloured panel, with the season's info panel beside them.
#pragma once
#include "baseView.h"
#include "contentBG.h"
#include "listChart.h"
#include "seasonInfo.h"

class selectASeasonData;

class selectASeasonViewList : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;

  void addHitting();
  void addPitching();
  void setHitting();
  void setPitching();

  // One row: its label and the statistic (an index of the season's arrays) behind its bar and figure.
  struct row {
    const char* label;
    int stat;
  };
  static const row kHittingRows[7];
  static const row kPitchingRows[4];

  listChart hitting;
  listChart pitching;
  contentBG background;
  seasonInfo info;

 private:
  selectASeasonData* data = nullptr;
};
