// The season radar: the current season against its league as two polar charts, hitting and pitching, over
// the team-coloured panel, with the season's info panel beside them.
#pragma once
#include "baseView.h"
#include "contentBG.h"
#include "radarChart.h"
#include "seasonInfo.h"

class selectASeasonData;

class selectASeasonViewRadarChart : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;

  void addHitting();
  void addPitching();
  void setHitting();
  void setPitching();

  // One sector: its label and the league comparison (an index of the season's arrays) behind it.
  struct sector {
    const char* label;
    int stat;
  };
  static const sector kHittingSectors[6];
  static const sector kPitchingSectors[6];

  contentBG background;
  seasonInfo info;
  radarChart hitting;
  radarChart pitching;

 private:
  selectASeasonData* data = nullptr;
};
