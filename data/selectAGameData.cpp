/*
 * Loads a season's games on the object's own thread. The team's schedule is fetched into gamesXML
 * and turned into games, while a helper thread parses the standings file of the asked year beside
 * the download. The standings reader is then chosen by file stamps: the reader already held, the
 * one read ahead (swapped in), or a fresh read of the schedule's own year. The divisions flag is
 * read after that. Views move the game cursor and ask for the division or league standings of the
 * selected game's day, which walks standingsXML and pops back to the root each time.
 */
#include "selectAGameData.h"

#include <sys/stat.h>

#include <thread>

#include "documentFetch.h"
#include "loaderText.h"
#include "teamInfoText.h"
#include "ofUtils.h"
#include "ofxKolmoToUpper.h"
#include "zephlinController.h"

// Created on the first getInstance call and never deleted.
selectAGameData* selectAGameData::pselectAGameData = nullptr;

selectAGameData* selectAGameData::getInstance() {
  if (!pselectAGameData) pselectAGameData = new selectAGameData();
  return pselectAGameData;
}

selectAGameData::selectAGameData()
    : dataLoaded(false), loadError(false), controller(zephlinController::getInstance()) {}

void selectAGameData::loadData() {
  auto guard = request.hold();
  // The key is the team id followed by the year, so team "ABC" in 2004 gives "ABC2004"; the year
  // also travels with the ticket for the read ahead.
  request.post(controller->getTeamID() + ofToString(controller->getYear()), "", controller->getYear());
  loadError.store(false, std::memory_order_relaxed);
  dataLoaded.store(false, std::memory_order_relaxed);
  // Both flags are cleared before the thread starts, so getDataLoaded cannot report the previous
  // pass as this one.
  startThread(true, false);
}

bool selectAGameData::getDataLoaded() {
  // The running flag first: once it reads false, the pass's last writes are visible.
  if (isThreadRunning()) return false;
  return dataLoaded.load(std::memory_order_acquire);
}

bool selectAGameData::getLoadError() { return loadError.load(std::memory_order_acquire); }

void selectAGameData::threadedFunction() {
  // One pass: it returns null when every step worked, else the message of the step that failed.
  request.runPasses(*this, dataLoaded, loadError, [this](const loaderRequest::ticket& ticket) -> const char* {
    passKey = ticket.key;
    // The standings of the asked year are a 1 MB parse: it runs beside the download, unless the reader
    // holds that year already. The schedule's own year decides which standings the pass takes.
    std::thread ahead;
    // The helper reads the year asked for in the request, which can differ from the year the
    // schedule turns out to name.
    const std::string aheadFile = standingsFile(ticket.year);
    const fileStamp wanted = stampOf(ofToDataPath(aheadFile));
    // No helper starts when the file cannot be seen (size -1), when standingsXML already holds
    // this very file, or when aheadXML still holds an earlier read of it. A second request for the
    // same year with the file untouched therefore starts no thread.
    if (wanted.size >= 0 && !(wanted == heldStandings) && !(wanted == aheadStandings && aheadLoaded)) {
      // Cleared before the helper overwrites aheadXML, so the stamp never names a reader that is
      // being refilled; the helper sets both values only after its read.
      aheadStandings = fileStamp();
      aheadLoaded = false;
      ahead = std::thread([this, aheadFile, wanted] {
        aheadLoaded = aheadXML.loadFile(aheadFile);
        aheadStandings = wanted;
      });
    }
    const bool fetched = loadXML();
    // Joined before any step reads aheadXML, aheadStandings or aheadLoaded, and also when the
    // download failed.
    if (ahead.joinable()) ahead.join();
    const char* failure = nullptr;
    if (fetched) {
      // createGames sets year, which takeStandings then uses, so this order is needed.
      createGames();
      if (takeStandings()) {
        checkForDivisions();
      } else {
        failure = "Couldn't load Standings!";
      }
    } else {
      failure = "Couldn't load XML!";
    }
    // The cursor goes back to the first game after every pass, failed or not.
    curGame = 0;
    return failure;
  });
}

bool selectAGameData::loadXML() { return documentFetch::fetch(passKey, "team", gamesXML); }

std::string selectAGameData::standingsFile(int forYear) { return "xml/standings/" + ofToString(forYear) + ".xml"; }

// Nanosecond modification time plus inode and device make a replaced file of the same size differ;
// 10 s and 5 ns give 10000000005. Anything that is not a regular file counts as unseen.
selectAGameData::fileStamp selectAGameData::stampOf(const std::string& file) {
  fileStamp stamp;
  struct stat info;
  if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
  stamp.path = file;
  stamp.size = static_cast<long long>(info.st_size);
  stamp.mtimeNanos = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  stamp.inode = static_cast<long long>(info.st_ino);
  stamp.device = static_cast<long long>(info.st_dev);
  return stamp;
}

bool selectAGameData::loadStandings() {
  // Whatever this reads, the reader no longer holds a file the pass knows.
  heldStandings = fileStamp();
  return standingsXML.loadFile(standingsFile(year));
}

bool selectAGameData::takeStandings() {
  // The size check keeps an empty stamp from ever matching, so an unseen file is always read
  // again.
  const fileStamp now = stampOf(ofToDataPath(standingsFile(year)));
  if (now.size >= 0 && now == heldStandings) return true;
  if (now.size >= 0 && now == aheadStandings && aheadLoaded) {
    // The year's standings read beside the download take the place of the old ones; those are kept aside,
    // which costs nothing, but are not known any more.
    standingsXML.swap(aheadXML);
    heldStandings = now;
    aheadStandings = fileStamp();
    aheadLoaded = false;
    return true;
  }
  // Stamped before the read: a file changed after it differs on the next look and is read again.
  const bool ok = loadStandings();
  // On failure heldStandings stays empty, as loadStandings left it, so the next pass reads the
  // file again.
  if (ok) heldStandings = now;
  return ok;
}

void selectAGameData::createGames() {
  games.clear();
  ofxXmlSettings& xml = gamesXML;
  xml.pushTag("team", 0);

  // The team id comes from the info element before readTeamInfo fills the rest of team.
  team.teamID = xml.getAttribute("info", "teamID", std::string("Location not found"), 0);
  readTeamInfo(xml, team);

  // A missing year gives -1, and takeStandings then looks for the standings file of -1.
  year = xml.getAttribute("games", "year", -1, 0);
  league = xml.getAttribute("games", "league", std::string("League Not Found"), 0);
  division = xml.getAttribute("games", "division", std::string("Division Not Found"), 0);

  int regular = 0;
  xml.pushTag("games", 0);
  int n = xml.getNumTags("game");
  games.reserve(n);
  for (int i = 0; i < n; ++i) {
    gameOverview g;
    g.id = xml.getAttribute("game", "id", std::string("Couldn't get Game id!"), i);
    g.date = xml.getAttribute("game", "date", -1, i);
    g.month = xml.getAttribute("game", "month", -1, i);
    g.day = xml.getAttribute("game", "day", -1, i);
    g.monthtext = xml.getAttribute("game", "monthtext", std::string("Month Text not found!"), i);
    g.daytext = xml.getAttribute("game", "daytext", std::string("Day Text not found!"), i);
    g.dayofweek = xml.getAttribute("game", "dayofweek", std::string("Day of Week not Found!"), i);
    g.starttime = xml.getAttribute("game", "starttime", -1, i);
    // A missing playoffgame attribute gives -1, which counts as a playoff game and so is left out
    // of regularSeasonGames.
    g.playoffgame = xml.getAttribute("game", "playoffgame", -1, i) != 0;
    g.playoffSeriesWin = xml.getAttribute("game", "playoffSeriesWin", std::string("false"), i);
    g.homeaway = xml.getAttribute("game", "homeaway", std::string("Home Away not found"), i);
    g.parklocation = xml.getAttribute("game", "parklocation", std::string("Park Location not found"), i);
    g.parkname = xml.getAttribute("game", "parkname", std::string("Park Name not found"), i);
    if (!g.playoffgame) ++regular;

    // Opponent and results elements sit inside each game element, so the reader enters it and
    // leaves before the next index.
    xml.pushTag("game", i);
    g.opponentid =
        ofxKolmoToUpper(xml.getAttribute("opponentinfo", "opponentid", std::string("Opponent ID not found"), 0));
    g.opponentlocation = ofxKolmoToUpper(
        xml.getAttribute("opponentinfo", "opponentlocation", std::string("Opponent location not found"), 0));
    g.opponentname =
        ofxKolmoToUpper(xml.getAttribute("opponentinfo", "opponentname", std::string("Opponent name not found"), 0));
    g.homescore = xml.getAttribute("results", "homescore", -1, 0);
    g.awayscore = xml.getAttribute("results", "awayscore", -1, 0);
    g.result = xml.getAttribute("results", "result", std::string("Game Result not found"), 0);
    g.wins = xml.getAttribute("results", "wins", -1, 0);
    g.losses = xml.getAttribute("results", "losses", -1, 0);
    g.leaguerank = xml.getAttribute("results", "leaguerank", -1, 0);
    g.divisionrank = xml.getAttribute("results", "divisionrank", -1, 0);
    xml.popTag();

    games.push_back(g);
  }
  regularSeasonGames = regular;
  while (xml.getPushLevel() > 0) xml.popTag();
}

void selectAGameData::checkForDivisions() {
  divisionsAvailable = false;
  standingsXML.pushTag("zephlin", 0);
  // Only the value 1 turns the flag on; a missing attribute or element leaves it off.
  if (standingsXML.getAttribute("standings", "divisionsAvailable", -1, 0) == 1) divisionsAvailable = true;
  while (standingsXML.getPushLevel() > 0) standingsXML.popTag();
}

void selectAGameData::setCurGame(int index) { curGame = index; }
int selectAGameData::getCurGame() { return curGame; }
int selectAGameData::getNumGames() { return static_cast<int>(games.size()); }

const gameOverview& selectAGameData::currentGame() {
  static const gameOverview none;
  // Any cursor outside the list, negative ones included, gets the shared default game.
  if (curGame < 0 || curGame >= getNumGames()) return none;
  return games[curGame];
}

std::vector<rank> selectAGameData::getDivisionStandings() { return getStandings(league, division); }
std::vector<rank> selectAGameData::getLeagueStandings() { return getStandings(league, ""); }

std::vector<rank> selectAGameData::getStandings(std::string leagueCode, std::string divisionCode) {
  std::vector<rank> result;
  if (regularSeasonGames <= 0) return result;
  // A cursor past the regular season falls back to the last regular-season game: with 162 regular
  // games and the cursor at 165, index 161 is used.
  int index = curGame < regularSeasonGames ? curGame : regularSeasonGames - 1;
  // setCurGame takes any index; one that designates no game has no day.
  if (index < 0 || index >= getNumGames()) return result;
  // Days are matched by the exact date value; no nearest day is looked for.
  int target = games[index].date;

  ofxXmlSettings& xml = standingsXML;
  if (xml.pushTag("zephlin", 0) && xml.pushTag("standings", 0)) {
    int days = xml.getNumTags("day");
    int found = -1;
    for (int d = 0; d < days; ++d) {
      if (xml.getAttribute("day", "date", -1, d) == target) {
        found = d;
        break;
      }
    }
    // Each push happens only if the earlier ones succeeded. An empty division code enters the
    // league element instead, so league "AL" with division "" reads AL/league.
    if (found >= 0 && xml.pushTag("day", found) && xml.pushTag(leagueCode, 0) &&
        xml.pushTag(divisionCode.empty() ? std::string("league") : divisionCode, 0)) {
      int n = xml.getNumTags("team");
      result.reserve(n);
      for (int t = 0; t < n; ++t) {
        rank line;
        line.id = xml.getAttribute("team", "id", std::string("Team ID Not Found"), t);
        line.location = xml.getAttribute("team", "location", std::string("Team Name Not Found"), t);
        line.name = xml.getAttribute("team", "name", std::string("Team Name Not Found"), t);
        line.rank = xml.getAttribute("team", "rank", -1, t);
        result.push_back(line);
      }
    }
  }
  while (xml.getPushLevel() > 0) xml.popTag();
  return result;
}
