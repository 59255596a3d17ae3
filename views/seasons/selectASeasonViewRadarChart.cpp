/*
 * Fills two radar charts from fixed tables, each entry pairing a label with an index into the
 * current season's leagueComparison array. addHitting and addPitching clear a chart and register
 * its labels. setHitting and setPitching then give each of those same labels the value at its
 * index. setupCharts places the two charts at fixed points, and drawCharts draws both.
 */
#include "selectASeasonViewRadarChart.h"

#include "selectASeasonData.h"

const selectASeasonViewRadarChart::sector selectASeasonViewRadarChart::kHittingSectors[6] = {
    {"AVG", 4}, {"BB", 10}, {"H", 6}, {"OBP", 5}, {"R", 2}, {"SB", 11}};
const selectASeasonViewRadarChart::sector selectASeasonViewRadarChart::kPitchingSectors[6] = {
    {"BB", 25}, {"CG", 19}, {"ERA", 18}, {"K", 13}, {"SAVES", 21}, {"SHO", 20}};

void selectASeasonViewRadarChart::setupCharts() {
  hitting.setup("HITTING", 325, 185);
  pitching.setup("PITCHING", 665, 185);
}

void selectASeasonViewRadarChart::addHitting() {
  hitting.clear();
  for (const sector& s : kHittingSectors) hitting.addStat(s.label);
}

void selectASeasonViewRadarChart::addPitching() {
  pitching.clear();
  for (const sector& s : kPitchingSectors) pitching.addStat(s.label);
}

void selectASeasonViewRadarChart::setHitting() {
  const int cur = currentSeason();
  // A negative index means no season is current, so the charts keep whatever values they already
  // hold.
  if (cur < 0) return;
  for (const sector& s : kHittingSectors) hitting.setStat(s.label, data->seasons[cur].leagueComparison[s.stat]);
}

void selectASeasonViewRadarChart::setPitching() {
  const int cur = currentSeason();
  if (cur < 0) return;
  for (const sector& s : kPitchingSectors) pitching.setStat(s.label, data->seasons[cur].leagueComparison[s.stat]);
}

void selectASeasonViewRadarChart::drawCharts() {
  hitting.draw();
  pitching.draw();
}
