// The season radar: the current season against its league as two polar charts, hitting and pitching, over
// the team-coloured panel, with the season's info panel beside them.
#pragma once
#include "radarChart.h"
#include "seasonStatsView.h"

class selectASeasonViewRadarChart : public seasonStatsView {
 public:
  void addHitting() override;
  void addPitching() override;
  void setHitting() override;
  void setPitching() override;

  // One sector: its label and the league comparison (an index of the season's arrays) behind it.
  struct sector {
    const char* label;
    int stat;
  };
  static const sector kHittingSectors[6];
  static const sector kPitchingSectors[6];

  radarChart hitting;
  radarChart pitching;

 private:
  void setupCharts() override;
  void drawCharts() override;
};
