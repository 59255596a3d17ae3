// The season lists: the current season's hitting and pitching statistics as two bar lists over the
// team-coloured panel, with the season's info panel beside them.
#pragma once
#include "listChart.h"
#include "seasonStatsView.h"

class selectASeasonViewList : public seasonStatsView {
 public:
  void addHitting() override;
  void addPitching() override;
  void setHitting() override;
  void setPitching() override;

  // One row: its label and the statistic (an index of the season's arrays) behind its bar and figure.
  struct row {
    const char* label;
    int stat;
  };
  static const row kHittingRows[7];
  static const row kPitchingRows[4];

  listChart hitting;
  listChart pitching;

 private:
  void setupCharts() override;
  void drawCharts() override;
};
