/*
 * Fills the season lists. Each row pairs a label with an index into a season's teamStats and
 * leagueComparison. addHitting and addPitching rebuild the rows in table order. setHitting and
 * setPitching write the current season's figures into them.
 */
#include "selectASeasonViewList.h"

#include "selectASeasonData.h"

const selectASeasonViewList::row selectASeasonViewList::kHittingRows[7] = {
    {"BATTING AVERAGE", 4}, {"HITS", 6},   {"HOMERUNS", 9}, {"ON BASE PERCENTAGE", 5}, {"RUNS", 2},
    {"STOLEN BASES", 11},   {"WALKS", 10},
};
const selectASeasonViewList::row selectASeasonViewList::kPitchingRows[4] = {
    {"EARNED RUN AVERAGE", 18}, {"EARNED RUNS", 17}, {"SAVES", 21}, {"SHUTOUTS", 20}};

void selectASeasonViewList::setupCharts() {
  // The hitting list starts at 290, the info panel's kPanelChartsLeft.
  hitting.setup("HITTING", 290, 210, 4);
  pitching.setup("PITCHING", 725, 210, 4);
}

void selectASeasonViewList::addHitting() {
  hitting.clear();
  for (const row& r : kHittingRows) hitting.addStat(r.label);
}

void selectASeasonViewList::addPitching() {
  pitching.clear();
  for (const row& r : kPitchingRows) pitching.addStat(r.label);
}

void selectASeasonViewList::setHitting() {
  const int cur = currentSeason();
  // Without a valid season the rows keep their last figures.
  if (cur < 0) return;
  const season& s = data->seasons[cur];
  // Each row gets its league comparison first and its team figure second, both read at the row's
  // index.
  for (const row& r : kHittingRows) hitting.setPct(r.label, s.leagueComparison[r.stat]);
  for (const row& r : kHittingRows) hitting.setStat(r.label, s.teamStats[r.stat]);
}

void selectASeasonViewList::setPitching() {
  const int cur = currentSeason();
  if (cur < 0) return;
  const season& s = data->seasons[cur];
  for (const row& r : kPitchingRows) pitching.setPct(r.label, s.leagueComparison[r.stat]);
  for (const row& r : kPitchingRows) pitching.setStat(r.label, s.teamStats[r.stat]);
}

void selectASeasonViewList::drawCharts() {
  hitting.draw();
  pitching.draw();
}
