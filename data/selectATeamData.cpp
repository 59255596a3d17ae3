/*
 * Reads the shipped team list on the loader thread and turns each team element into a team record.
 * Each record's primary colour is parsed from hex text, and its map position is taken from
 * teamMapTable.
 */
#include "selectATeamData.h"

#include <cstring>

#include "loaderText.h"
#include "teamMapTable.h"

selectATeamData* selectATeamData::pselectATeamData = nullptr;

selectATeamData* selectATeamData::getInstance() {
  if (!pselectATeamData) pselectATeamData = new selectATeamData();
  return pselectATeamData;
}

selectATeamData::selectATeamData() : dataLoaded(false), loadError(false) {}

void selectATeamData::loadData() {
  auto guard = request.hold();
  request.post("", "");
  loadError.store(false, std::memory_order_relaxed);
  dataLoaded.store(false, std::memory_order_relaxed);
  startThread(true, false);
}

bool selectATeamData::getDataLoaded() { return dataLoaded.load(std::memory_order_acquire); }
bool selectATeamData::getLoadError() { return loadError.load(std::memory_order_acquire); }

void selectATeamData::threadedFunction() {
  // The ticket is unused, since every pass reads the same local file.
  request.runPasses(*this, dataLoaded, loadError, [this](const loaderRequest::ticket&) -> const char* {
    if (!loadXML()) return "Couldn't load XML!";
    createTeams();
    return nullptr;
  });
}

bool selectATeamData::loadXML() { return teamsXML.loadFile("xml/teams.xml"); }

void selectATeamData::createTeams() {
  teams.clear();
  teamsXML.pushTag("TEAMS", 0);
  int n = teamsXML.getNumTags("team");
  for (int i = 0; i < n; ++i) {
    team record;
    record.teamID = teamsXML.getAttribute("team", "teamID", std::string("No Team ID"), i);
    record.location = teamsXML.getAttribute("team", "location", std::string("No Team Location Found"), i);
    record.name = teamsXML.getAttribute("team", "name", std::string("No Team Name Found"), i);
    record.primaryColor =
        parseColorText(teamsXML.getAttribute("team", "primaryColorHex", std::string("No Team Color Found"), i));
    // setup is called once the id, names and colour are in place, and before the map position is
    // set.
    record.setup();
    setMapPos(record);
    teams.push_back(record);
  }
  teamsXML.popTag();
}

void selectATeamData::setMapPos(team& record) {
  // The first row whose code equals the team id exactly wins; with no match, mapX and mapY keep
  // whatever the record already had.
  for (const teamMapTable::position& row : teamMapTable::positions) {
    if (record.teamID == row.code) {
      record.mapX = row.x;
      record.mapY = row.y;
      return;
    }
  }
}
