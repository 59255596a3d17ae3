/*
 * Fetches the team's document on the loader thread and builds one season per season element. Each
 * of the thirty statistics is read, from both teamStats and leagueComparison, by the attribute
 * name at the same index in kStatAttributes. Views then move a range-checked cursor over the list
 * and poll a changed flag that clears on reading.
 */
#include "selectASeasonData.h"

#include "documentFetch.h"
#include "loaderText.h"
#include "teamInfoText.h"
#include "ofxKolmoToUpper.h"
#include "zephlinController.h"

namespace {
// Index 26 reads "CG" a second time, as the documents have always been read.
const char* const kStatAttributes[season::NUM_STATS] = {
    "W",  "L",  "R",  "AB",  "BA", "OBP", "H",  "DBL",    "TPL", "HR",  "BB",  "SB", "CS", "SO", "HBP",
    "SF", "RA", "ER", "ERA", "CG", "SHO", "SV", "IPouts", "HA",  "HRA", "BBA", "CG", "E",  "DP", "FP",
};
}  // namespace

selectASeasonData* selectASeasonData::pselectASeasonData = nullptr;

selectASeasonData* selectASeasonData::getInstance() {
  if (!pselectASeasonData) pselectASeasonData = new selectASeasonData();
  return pselectASeasonData;
}

selectASeasonData::selectASeasonData()
    : dataLoaded(false), loadError(false), controller(zephlinController::getInstance()) {}

const char* selectASeasonData::statAttribute(int index) {
  // An index outside the table gives an empty name rather than a read past its end.
  if (index < 0 || index >= season::NUM_STATS) return "";
  return kStatAttributes[index];
}

void selectASeasonData::loadData() {
  auto guard = request.hold();
  // Only the team id keys this document, so every season comes from one fetch.
  request.post(controller->getTeamID(), "");
  loadError.store(false, std::memory_order_relaxed);
  dataLoaded.store(false, std::memory_order_relaxed);
  startThread(true, false);
}

bool selectASeasonData::getDataLoaded() { return dataLoaded.load(std::memory_order_acquire); }
bool selectASeasonData::getLoadError() { return loadError.load(std::memory_order_acquire); }

void selectASeasonData::threadedFunction() {
  request.runPasses(*this, dataLoaded, loadError, [this](const loaderRequest::ticket& ticket) -> const char* {
    passKey = ticket.key;
    if (!loadXML()) return "Couldn't load XML!";
    createSeasons();
    return nullptr;
  });
}

bool selectASeasonData::loadXML() { return documentFetch::fetch(passKey, "team", seasonsXML); }

void selectASeasonData::createSeasons() {
  seasons.clear();
  ofxXmlSettings& xml = seasonsXML;
  xml.pushTag("team", 0);

  readTeamInfo(xml, team);

  xml.pushTag("seasons", 0);
  int n = xml.getNumTags("season");
  seasons.reserve(n);
  for (int i = 0; i < n; ++i) {
    season record;
    // Read as a number and passed through truncateToInt; a missing year stays -1.
    record.year = truncateToInt(xml.getAttribute("season", "year", -1.0, i));
    record.league = xml.getAttribute("season", "league", std::string(""), i);
    xml.pushTag("season", i);
    for (int s = 0; s < season::NUM_STATS; ++s) {
      // A missing statistic or comparison element leaves -1, the same value as the season default.
      record.teamStats[s] = narrowToFloat(xml.getAttribute("teamStats", kStatAttributes[s], -1.0, 0));
      record.leagueComparison[s] = narrowToFloat(xml.getAttribute("leagueComparison", kStatAttributes[s], -1.0, 0));
    }
    // Any non-zero value counts as a series won; a missing attribute means not won.
    record.divisionSeriesWon = xml.getAttribute("postSeasonSeriesWins", "DS", 0, 0) != 0;
    record.leagueSeriesWon = xml.getAttribute("postSeasonSeriesWins", "LS", 0, 0) != 0;
    record.worldSeriesWon = xml.getAttribute("postSeasonSeriesWins", "WS", 0, 0) != 0;
    xml.popTag();
    seasons.push_back(record);
  }
  // Two pops, matching the pushes of team and seasons.
  xml.popTag();
  xml.popTag();
  // The cursor goes back to 0 without raising the changed flag.
  curSeason = 0;
}

int selectASeasonData::getNumSeasons() { return static_cast<int>(seasons.size()); }
int selectASeasonData::getCurSeason() { return curSeason; }

void selectASeasonData::setCurSeason(int n) {
  if (n < 0 || n >= getNumSeasons()) {
    printConsoleLine("Season out of range!");
    return;
  }
  curSeason = n;
  seasonChanged = true;
}

bool selectASeasonData::getCurSeasonChanged() {
  // Read and clear: a second call returns false until setCurSeason runs again.
  bool changed = seasonChanged;
  seasonChanged = false;
  return changed;
}

const season& selectASeasonData::currentSeason() {
  static const season none;
  if (curSeason < 0 || curSeason >= getNumSeasons()) return none;
  return seasons[curSeason];
}
