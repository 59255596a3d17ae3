#include "selectATeamData.h"

#include <cstring>

#include "loaderText.h"

namespace {
struct mapPosition {
  const char* code;
  int x;
  int y;
};

// In the order the codes are tried: the left column of the map table, then the right one.
const mapPosition kMapTable[] = {
    {"CAL", 170, 790},   {"ANA", 240, 790},  {"LAA", 310, 790},   {"KC1", 1015, 625},  {"KCA", 1085, 625},
    {"OAK", 200, 535},   {"PHA", 1645, 455}, {"PHI", 1720, 495},  {"TOR", 1485, 370},  {"MLN", 1245, 385},
    {"MIL", 1310, 385},  {"SLA", 1160, 655}, {"SLN", 1235, 655},  {"HOC", 1000, 1020}, {"HOU", 1080, 1020},
    {"ARI", 525, 835},   {"LAN", 245, 720},  {"MON", 1595, 245},  {"SFN", 135, 500},   {"CLE", 1480, 480},
    {"SE1", 210, 140},   {"SEA", 280, 140},  {"FLO", 1655, 1090}, {"WAS", 1685, 595},  {"WS1", 1535, 595},
    {"WS2", 1610, 595},  {"BAL", 1660, 525}, {"SDN", 375, 810},   {"PIT", 1560, 495},  {"TEX", 975, 915},
    {"TBA", 1535, 1020}, {"BOS", 1785, 385}, {"BSN", 1760, 310},  {"CIN", 1425, 595},  {"COL", 745, 575},
    {"DET", 1435, 425},  {"MIN", 1135, 375}, {"CHA", 1345, 480},  {"CHN", 1275, 475},  {"ATL", 1445, 735},
    {"NYA", 1720, 405},  {"NYN", 1770, 450}, {"NY1", 1840, 450},  {"BRO", 1910, 450},
};
}  // namespace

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
  while (isThreadRunning()) {
    lock();
    loaderRequest::ticket ticket = request.take();
    bool ok = loadXML();
    if (ok) createTeams();
    request.handOver(ticket, ok ? nullptr : "Couldn't load XML!", dataLoaded, loadError, *this);
    unlock();
  }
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
    record.setup();
    setMapPos(record);
    teams.push_back(record);
  }
  teamsXML.popTag();
}

void selectATeamData::setMapPos(team& record) {
  for (const mapPosition& row : kMapTable) {
    if (record.teamID == row.code) {
      record.mapX = row.x;
      record.mapY = row.y;
      return;
    }
  }
}
