/*
 * Drives a season chart view through the hooks its subclass supplies. activate adds the rows and
 * fills them. update refills them only when the loader reports a new current season. draw
 * refreshes the info panel every frame.
 */
#include "seasonStatsView.h"

#include "selectASeasonData.h"

void seasonStatsView::setup() {
  data = selectASeasonData::getInstance();
  background.setup();
  // The info block runs in panel mode at x 75, left of the charts.
  info.setup(75, 175, false);
  setupCharts();
}

void seasonStatsView::activate() {
  addHitting();
  addPitching();
  setHitting();
  setPitching();
}

void seasonStatsView::update() {
  if (data->getCurSeasonChanged()) {
    setHitting();
    setPitching();
  }
}

void seasonStatsView::draw() {
  background.setColor(data->team.primaryColor);
  background.draw();
  // setInfo runs every frame, so the panel follows the current season without a change check of
  // its own.
  info.setInfo(data->getCurSeason());
  info.draw();
  drawCharts();
}

int seasonStatsView::currentSeason() const {
  const int cur = data->getCurSeason();
  return cur >= 0 && cur < data->getNumSeasons() ? cur : -1;
}
