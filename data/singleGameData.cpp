/*
 * Fetches one game's document on the loader thread. It then reads the date, both teams with their
 * runs, and the play-by-play into one event list, ordered by inning and, within an inning, by
 * which half batted first. The document stays in gameXML so getPlayers can walk the final
 * statistics later. The team id carried by the pass's ticket decides which team keeps its primary
 * colour. A replay cursor runs over the events; only setCurReplayEvent raises its changed flag,
 * while the step methods wrap without it.
 */
#include "singleGameData.h"

#include "documentFetch.h"
#include "loaderText.h"
#include "ofxKolmoToUpper.h"
#include "zephlinController.h"

singleGameData* singleGameData::psingleGameData = nullptr;

singleGameData* singleGameData::getInstance() {
  if (!psingleGameData) psingleGameData = new singleGameData();
  return psingleGameData;
}

singleGameData::singleGameData() : dataLoaded(false), loadError(false), controller(zephlinController::getInstance()) {}

void singleGameData::loadData() {
  auto guard = request.hold();
  // The team id travels with the ticket, so the colour choice uses the team asked for at request
  // time.
  request.post(controller->getGameID(), controller->getTeamID());
  loadError.store(false, std::memory_order_relaxed);
  // The cursor is reset before the new events exist; replayEventChanged is left as it was.
  curReplayEvent = 0;
  dataLoaded.store(false, std::memory_order_relaxed);
  startThread(true, false);
}

bool singleGameData::getDataLoaded() { return dataLoaded.load(std::memory_order_acquire); }
bool singleGameData::getLoadError() { return loadError.load(std::memory_order_acquire); }

void singleGameData::threadedFunction() {
  request.runPasses(*this, dataLoaded, loadError, [this](const loaderRequest::ticket& ticket) -> const char* {
    passKey = ticket.key;
    passTeamID = ticket.teamID;
    if (!loadXML()) return "Couldn't load XML!";
    getGameData();
    getEvents();
    return nullptr;
  });
}

bool singleGameData::loadXML() { return documentFetch::fetch(passKey, "gamedata", gameXML); }

void singleGameData::fillTeam(teamData& t, bool present) {
  // A missing team element gives the defaults of everything under it.
  auto text = [&](const char* attribute, const char* fallback) {
    return present ? gameXML.getAttribute("info", attribute, std::string(fallback), 0) : std::string(fallback);
  };
  t.teamID = text("teamID", "TeamID not found");
  std::string location = text("location", "Location not found");
  std::string name = text("name", "Name not found");
  std::string primary = text("primaryColorHex", "Color not found");
  std::string secondary = text("secondaryColorHex", "Color not found");
  t.primaryColorName = text("primaryColorName", "Primary Color Name not found");
  t.secondaryColorName = text("secondaryColorName", "Secondary Color Name not found");
  // The full nickname does not fit the badges.
  if (name == "Diamondbacks") name = "D'Backs";
  t.primaryColor = parseColorText(primary);
  t.secondaryColor = parseColorText(secondary);
  // Upper-casing comes after the shortening, so only the exact spelling "Diamondbacks" is
  // replaced, ending as "D'BACKS".
  t.location = ofxKolmoToUpper(location);
  t.name = ofxKolmoToUpper(name);
  // The first byte of the upper-cased name; a missing team element gives "N" from "NAME NOT
  // FOUND".
  t.initial = t.name.substr(0, 1);
}

void singleGameData::getGameData() {
  ofxXmlSettings& xml = gameXML;
  xml.pushTag("gamedata", 0);
  date.year = xml.getAttribute("game", "year", std::string("Date not found"), 0);
  date.monthtext = ofxKolmoToUpper(xml.getAttribute("game", "monthtext", std::string("Month not found"), 0));
  date.daytext = ofxKolmoToUpper(xml.getAttribute("game", "daytext", std::string("Day not found"), 0));

  // Runs are attributes of the away and home elements, read at game level before entering each
  // one. Without a game element, both runs stay -1 and both teams get defaults.
  bool inGame = xml.pushTag("game", 0);
  awayRuns = inGame ? xml.getAttribute("away", "runs", -1, 0) : -1;
  bool inAway = inGame && xml.pushTag("away", 0);
  fillTeam(away, inAway);
  if (inAway) xml.popTag();
  homeRuns = inGame ? xml.getAttribute("home", "runs", -1, 0) : -1;
  bool inHome = inGame && xml.pushTag("home", 0);
  fillTeam(home, inHome);
  if (inHome) xml.popTag();
  while (xml.getPushLevel() > 0) xml.popTag();

  // The user's team keeps its primary colour; the other gives way when both name the same one.
  bool sameName = home.primaryColorName == away.primaryColorName;
  // If the pass's team id matches neither team, the else branch lets the away team keep its
  // primary colour. With both naming "Red" and the user at home, home shows its primary colour and
  // away its secondary.
  if (home.teamID == passTeamID) {
    homeDisplayColor = home.primaryColor;
    awayDisplayColor = sameName ? away.secondaryColor : away.primaryColor;
  } else {
    awayDisplayColor = away.primaryColor;
    homeDisplayColor = sameName ? home.secondaryColor : home.primaryColor;
  }
}

void singleGameData::readHalf(int half, int inning) {
  ofxXmlSettings& xml = gameXML;
  // Reads the events at the current push level, so the caller must already be inside the half's
  // element; from getEvents, half 0 is away and 1 is home.
  int n = xml.getNumTags("event");
  for (int j = 0; j < n; ++j) {
    event e;
    e.playerid = xml.getAttribute("event", "playerid", std::string("Player ID not Found"), j);
    e.pitcherid = xml.getAttribute("event", "pitcherid", std::string("Pitcher ID not Found"), j);
    e.balls = xml.getAttribute("event", "balls", -1, j);
    e.strikes = xml.getAttribute("event", "strikes", -1, j);
    e.result = xml.getAttribute("event", "result", std::string("Result not found"), j);
    e.pbp = xml.getAttribute("event", "pbp", std::string("Play by Play not found"), j);
    e.half = half;
    e.inning = inning;
    // The score sits inside each event, so the reader enters it for these two values only.
    xml.pushTag("event", j);
    e.awayscore = xml.getAttribute("score", "awayscore", -1, 0);
    e.homescore = xml.getAttribute("score", "homescore", -1, 0);
    xml.popTag();
    events.push_back(e);
  }
}

void singleGameData::getEvents() {
  events.clear();
  ofxXmlSettings& xml = gameXML;
  xml.pushTag("gamedata", 0);
  xml.pushTag("playbyplay", 0);
  int innings = xml.getNumTags("inning");
  for (int i = 0; i < innings; ++i) {
    // A missing num gives -1 to every event of that inning.
    int num = xml.getAttribute("inning", "num", -1, i);
    // Where the home team batted first (a game moved to the visitors' park) its half comes first in play.
    const bool homeFirst = xml.getAttribute("inning", "first", std::string("away"), i) == "home";
    xml.pushTag("inning", i);
    // Each half only where its element exists, so that a missing one never moves the position.
    auto half = [&](const char* tag, int side) {
      if (!xml.tagExists(tag, 0)) return;
      xml.pushTag(tag, 0);
      readHalf(side, num);
      xml.popTag();
    };
    half(homeFirst ? "home" : "away", homeFirst ? 1 : 0);
    half(homeFirst ? "away" : "home", homeFirst ? 0 : 1);
    xml.popTag();
  }
  while (xml.getPushLevel() > 0) xml.popTag();
}

std::vector<playerData> singleGameData::getPlayers(int homeSide, int pitching) {
  std::vector<playerData> players;
  ofxXmlSettings& xml = gameXML;
  // The pushes stop at the first missing element; the final pop loop returns to the root either
  // way, so calls can repeat.
  if (xml.pushTag("gamedata", 0) && xml.pushTag("finalstats", 0) && xml.pushTag(homeSide ? "home" : "away", 0) &&
      xml.pushTag(pitching ? "pitching" : "batting", 0)) {
    int n = xml.getNumTags("player");
    players.reserve(n);
    for (int i = 0; i < n; ++i) {
      playerData p;
      p.id = xml.getAttribute("player", "id", std::string("Player ID not found"), i);
      p.firstname = xml.getAttribute("player", "firstname", std::string("First Name not found"), i);
      p.lastname = xml.getAttribute("player", "lastname", std::string("Last Name not found"), i);
      p.isPitcher = pitching;
      players.push_back(p);
    }
  }
  while (xml.getPushLevel() > 0) xml.popTag();
  return players;
}

void singleGameData::setCurReplayEvent(int index) {
  // Asking for the current index, or for one out of range, is ignored and raises no flag.
  if (index == curReplayEvent || index < 0 || index >= getTotalReplayEvents()) return;
  curReplayEvent = index;
  replayEventChanged = true;
}

void singleGameData::increaseCurReplayEvent() {
  int total = getTotalReplayEvents();
  // Past the end the cursor wraps to 0, and with no events it also ends at 0; these steps raise no
  // changed flag.
  ++curReplayEvent;
  if (curReplayEvent >= total) curReplayEvent = 0;
}

void singleGameData::decreaseCurReplayEvent() {
  int total = getTotalReplayEvents();
  --curReplayEvent;
  // With no events the cursor stays 0 rather than wrapping to -1.
  if (curReplayEvent < 0) curReplayEvent = total > 0 ? total - 1 : 0;
}

int singleGameData::getCurReplayEvent() { return curReplayEvent; }
int singleGameData::getTotalReplayEvents() { return static_cast<int>(events.size()); }

bool singleGameData::curReplayEventChanged() {
  bool changed = replayEventChanged;
  replayEventChanged = false;
  return changed;
}

const event& singleGameData::currentEvent() {
  static const event none;
  // Any cursor outside the list gets the shared default event.
  if (curReplayEvent < 0 || curReplayEvent >= getTotalReplayEvents()) return none;
  return events[curReplayEvent];
}
