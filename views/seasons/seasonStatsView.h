// What the season lists and the season radar share: the team-coloured panel with the season's info panel
// beside a hitting and a pitching chart, filled for the current season and again whenever it changes.
#pragma once
#include "baseView.h"
#include "contentBG.h"
#include "seasonInfo.h"

class selectASeasonData;

class seasonStatsView : public baseView {
 public:
  void setup() override;
  void activate() override;
  void update() override;
  void draw() override;

  virtual void addHitting() = 0;
  virtual void addPitching() = 0;
  virtual void setHitting() = 0;
  virtual void setPitching() = 0;

  contentBG background;
  seasonInfo info;

 protected:
  virtual void setupCharts() = 0;
  virtual void drawCharts() = 0;
  // The current season's index when it names a season, else -1.
  int currentSeason() const;

  selectASeasonData* data = nullptr;
};
