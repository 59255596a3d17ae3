// A season's schedule and the standings of the selected game's day.
#include <gtest/gtest.h>

#include <climits>

#include "dataTestRoot.h"
#include "fixtureServer.h"
#include "ofUtils.h"
#include "selectAGameData.h"
#include "zephlinController.h"

namespace {
// Keeps the order of the list, so comparisons check the ranking as well as the members.
std::vector<std::string> ids(const std::vector<rank>& list) {
  std::vector<std::string> out;
  for (const rank& r : list) out.push_back(r.id);
  return out;
}

class Schedule : public ::testing::Test {
 protected:
  // loadStandings reads xml/standings/<year>.xml under the data root, as the 1901 cases below
  // show, so the 2004 file must be in place for the fixture's year.
  void SetUp() override { root.copyFixture("standings/2004.xml", "xml/standings/2004.xml"); }

  // Parses on the test thread without the fetch. An ASSERT failing inside this helper returns only
  // from the helper, not from the test.
  void parseGames(const std::string& text) {
    root.write("xml/doc.xml", text);
    ASSERT_TRUE(data->gamesXML.loadFile("xml/doc.xml"));
    data->createGames();
  }
  // Also loads the standings and divisions, which the standings lookups below need.
  void parseFixture() {
    root.copyFixture("api/BOS2004.xml", "xml/doc.xml");
    ASSERT_TRUE(data->gamesXML.loadFile("xml/doc.xml"));
    data->createGames();
    ASSERT_TRUE(data->loadStandings());
    data->checkForDivisions();
  }
  // One pass through the loader's thread for team and year; returns the console output.
  std::string pass(fixtureServer& server, const std::string& teamID, int year) {
    // Redirects the loader's fetch to the test server; the team and year chosen here form the
    // requested path, e.g. /BOS2004.xml.
    dataTestRoot::pointFetchAt(server.baseURL());
    zephlinController::getInstance()->setViewGames(teamID, year);
    // Captures stdout across the whole pass, so messages printed by the loader's thread are
    // included.
    testing::internal::CaptureStdout();
    data->loadData();
    bool ended = waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ended);
    // The flag comes with the end of the thread.
    EXPECT_TRUE(waitUntil([&] { return !data->isThreadRunning(); }));
    return out;
  }
  dataTestRoot root;
  // A singleton shared by every test, so state carries over and each test sets what it checks.
  selectAGameData* data = selectAGameData::getInstance();
};
}  // namespace

TEST_F(Schedule, GamesFromTheDocument) {
  parseFixture();
  EXPECT_EQ(data->team.teamID, "BOS");
  EXPECT_EQ(data->team.location, "BOSTON");
  EXPECT_EQ(data->team.name, "RED SOX");
  EXPECT_EQ(data->team.initial, "R");
  EXPECT_EQ(data->team.primaryColor, 0xBD3039);
  EXPECT_EQ(data->team.secondaryColor, 0x0C2340);
  EXPECT_EQ(data->team.primaryColorName, "");
  EXPECT_EQ(data->year, 2004);
  EXPECT_EQ(data->league, "AL");
  EXPECT_EQ(data->division, "E");
  EXPECT_TRUE(data->divisionsAvailable);
  ASSERT_EQ(data->getNumGames(), 4);
  // Four games but three regular ones: the fourth has playoffgame set, as the checks at the end of
  // this test show.
  EXPECT_EQ(data->regularSeasonGames, 3);

  const gameOverview& first = data->games[0];
  EXPECT_EQ(first.id, "NYA200404040");
  EXPECT_EQ(first.date, 20040404);
  EXPECT_EQ(first.month, 4);
  EXPECT_EQ(first.day, 4);
  EXPECT_EQ(first.starttime, 1905);
  EXPECT_EQ(first.monthtext, "April");  // as written
  EXPECT_EQ(first.dayofweek, "Sunday");
  EXPECT_EQ(first.homeaway, "away");
  EXPECT_EQ(first.parklocation, "New York");
  EXPECT_EQ(first.parkname, "Yankee Stadium");
  EXPECT_FALSE(first.playoffgame);
  EXPECT_EQ(first.opponentid, "NYA");  // upper-cased
  EXPECT_EQ(first.opponentlocation, "NEW YORK");
  EXPECT_EQ(first.opponentname, "YANKEES");
  EXPECT_EQ(first.homescore, 3);
  EXPECT_EQ(first.awayscore, 7);
  EXPECT_EQ(first.result, "W");
  EXPECT_EQ(first.wins, 1);
  EXPECT_EQ(first.losses, 0);
  EXPECT_EQ(first.leaguerank, 1);
  EXPECT_EQ(first.divisionrank, 1);
  EXPECT_EQ(first.playoffSeriesWin, "false");
  // A game without the series attribute reads as the text "false".
  EXPECT_EQ(data->games[1].playoffSeriesWin, "false");  // missing
  EXPECT_TRUE(data->games[3].playoffgame);
  EXPECT_EQ(data->games[3].playoffSeriesWin, "WS");
}

TEST_F(Schedule, AnEmptyGameTakesEveryDefault) {
  // With an empty info element and an empty game element, each field takes its fallback: numbers
  // become -1 and texts become fixed messages.
  parseGames("<team><info/><games><game/></games></team>");
  EXPECT_EQ(data->team.teamID, "Location not found");
  EXPECT_EQ(data->team.location, "LOCATION NOT FOUND");
  EXPECT_EQ(data->team.name, "NAME NOT FOUND");
  EXPECT_EQ(data->team.primaryColor, 0);
  EXPECT_EQ(data->team.secondaryColor, 0);
  EXPECT_EQ(data->year, -1);
  EXPECT_EQ(data->league, "League Not Found");
  EXPECT_EQ(data->division, "Division Not Found");
  ASSERT_EQ(data->getNumGames(), 1);
  const gameOverview& g = data->games[0];
  EXPECT_EQ(g.date, -1);
  EXPECT_EQ(g.month, -1);
  EXPECT_EQ(g.day, -1);
  EXPECT_EQ(g.starttime, -1);
  EXPECT_EQ(g.id, "Couldn't get Game id!");
  EXPECT_EQ(g.monthtext, "Month Text not found!");
  EXPECT_EQ(g.daytext, "Day Text not found!");
  EXPECT_EQ(g.dayofweek, "Day of Week not Found!");
  EXPECT_EQ(g.homeaway, "Home Away not found");
  EXPECT_EQ(g.parklocation, "Park Location not found");
  EXPECT_EQ(g.parkname, "Park Name not found");
  EXPECT_TRUE(g.playoffgame);  // a missing flag counts as a playoff game
  EXPECT_EQ(g.opponentid, "OPPONENT ID NOT FOUND");
  EXPECT_EQ(g.opponentlocation, "OPPONENT LOCATION NOT FOUND");
  EXPECT_EQ(g.opponentname, "OPPONENT NAME NOT FOUND");
  EXPECT_EQ(g.homescore, -1);
  EXPECT_EQ(g.awayscore, -1);
  EXPECT_EQ(g.result, "Game Result not found");
  EXPECT_EQ(g.wins, -1);
  EXPECT_EQ(g.losses, -1);
  EXPECT_EQ(g.leaguerank, -1);
  EXPECT_EQ(g.divisionrank, -1);
  EXPECT_EQ(g.playoffSeriesWin, "false");
  EXPECT_EQ(data->regularSeasonGames, 0);
}

TEST_F(Schedule, NumbersPastTheirRange) {
  // The cases expect the schedule's year "1e300" to read as 1, so it is read as an integer that
  // stops at the "e". The date clamps to INT_MAX, and "nan" and "inf" give -1.
  parseGames(
      "<team><games year='1e300'><game date='99999999999' wins='-99999999999' month='nan' day='inf'"
      " playoffgame='0.9'/></games></team>");
  EXPECT_EQ(data->year, 1);
  ASSERT_EQ(data->getNumGames(), 1);
  EXPECT_EQ(data->games[0].date, INT_MAX);
  EXPECT_EQ(data->games[0].month, -1);
  EXPECT_EQ(data->games[0].day, -1);
  EXPECT_FALSE(data->games[0].playoffgame);  // "0.9" reads as the integer 0
  // With no game elements, the games list becomes empty, replacing the one game from the document
  // before.
  parseGames("<team><games year='nan'/></team>");
  EXPECT_EQ(data->year, -1);
  EXPECT_EQ(data->getNumGames(), 0);
}

// Standings come from the day of the current game. A date the standings file lacks gives empty
// lists, and a playoff game uses the last regular day. The cursor keeps any value it is given:
// INT_MAX reads as the last regular day, while -1 and INT_MIN give nothing. A push level of 0
// after each lookup shows that every pushed tag was popped, misses included.
TEST_F(Schedule, StandingsOfTheSelectedGamesDay) {
  parseFixture();
  struct Case {
    int curGame;
    std::vector<std::string> division, league;
  } cases[] = {
      {0, {"BOS", "NYA"}, {"BOS", "MIN", "NYA"}},  // a regular game
      {1, {}, {}},                                 // a day the file lacks
      {2, {"NYA", "BOS", "BAL"}, {"NYA", "BOS"}},  // the last regular game
      {3, {"NYA", "BOS", "BAL"}, {"NYA", "BOS"}},  // a playoff game: the last regular day
      {0, {"BOS", "NYA"}, {"BOS", "MIN", "NYA"}},  // after a miss, lookups work again
      {-1, {}, {}},                                // no game at all
      {INT_MIN, {}, {}},
      {INT_MAX, {"NYA", "BOS", "BAL"}, {"NYA", "BOS"}},
  };
  // Captured only to keep the lookup misses' messages off the console.
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    data->setCurGame(c.curGame);
    EXPECT_EQ(data->getCurGame(), c.curGame);
    EXPECT_EQ(ids(data->getDivisionStandings()), c.division) << c.curGame;
    EXPECT_EQ(ids(data->getLeagueStandings()), c.league) << c.curGame;
    EXPECT_EQ(data->standingsXML.getPushLevel(), 0) << c.curGame;
  }
  testing::internal::GetCapturedStdout();

  data->setCurGame(0);
  std::vector<rank> division = data->getDivisionStandings();
  ASSERT_EQ(division.size(), 2u);
  EXPECT_EQ(division[1].location, "New York");  // as written
  EXPECT_EQ(division[1].name, "Yankees");
  EXPECT_EQ(division[1].rank, 2);
  // Repeated lookups give the same answer: the reader is back at the root every time.
  EXPECT_EQ(ids(data->getDivisionStandings()), ids(division));
}

TEST_F(Schedule, MissingLeagueOrDivision) {
  parseFixture();
  data->setCurGame(0);
  testing::internal::CaptureStdout();
  // An empty division gives the whole league's list. A missing league or division gives an empty
  // list, and the missing league is logged by pushTag.
  EXPECT_TRUE(data->getStandings("NL", "E").empty());
  EXPECT_EQ(ids(data->getStandings("NL", "")), std::vector<std::string>{"SLN"});
  EXPECT_TRUE(data->getStandings("XL", "").empty());
  EXPECT_TRUE(data->getStandings("AL", "W").empty());
  EXPECT_TRUE(data->getStandings("League Not Found", "Division Not Found").empty());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("pushTag - <XL> tag not found"), std::string::npos);
  EXPECT_EQ(data->standingsXML.getPushLevel(), 0);
  EXPECT_EQ(ids(data->getStandings("AL", "E")), (std::vector<std::string>{"BOS", "NYA"}));
}

TEST_F(Schedule, AnEmptyScheduleHasNoStandings) {
  parseFixture();
  // The second parse replaces the fixture's games with none, while the standings stay loaded; with
  // no game, lookups are empty and currentGame() returns a game of defaults.
  parseGames("<team><info/><games year='2004' league='AL' division='E'/></team>");
  EXPECT_EQ(data->getNumGames(), 0);
  EXPECT_EQ(data->regularSeasonGames, 0);
  data->setCurGame(0);
  EXPECT_TRUE(data->getDivisionStandings().empty());
  EXPECT_TRUE(data->getLeagueStandings().empty());
  EXPECT_EQ(data->currentGame().id, "Couldn't get Game id!");
}

TEST_F(Schedule, DivisionsAvailableOnlyForOne) {
  struct Case {
    const char* standings;
    bool available;
  } cases[] = {
      {"<zephlin><standings divisionsAvailable='1'/></zephlin>", true},
      {"<zephlin><standings divisionsAvailable='2'/></zephlin>", false},
      {"<zephlin><standings divisionsAvailable='0'/></zephlin>", false},
      {"<zephlin><standings/></zephlin>", false},
      {"<zephlin/>", false},
  };
  for (const Case& c : cases) {
    root.write("xml/standings/1901.xml", c.standings);
    parseGames("<team><games year='1901'/></team>");
    // Starts from the opposite of the expected value, so each case shows that checkForDivisions
    // writes the flag: only "1" sets it, and a missing attribute or element clears it.
    data->divisionsAvailable = !c.available;
    ASSERT_TRUE(data->loadStandings()) << c.standings;
    data->checkForDivisions();
    EXPECT_EQ(data->divisionsAvailable, c.available) << c.standings;
  }
}

TEST_F(Schedule, PassesThroughTheLoaderThread) {
  fixtureServer server(fixturePath("api"));

  std::string out = pass(server, "BOS", 2004);
  ASSERT_TRUE(data->getDataLoaded());
  EXPECT_EQ(server.lastPath(), "/BOS2004.xml");
  EXPECT_EQ(data->getNumGames(), 4);
  EXPECT_EQ(data->getCurGame(), 0);
  // The fetched document is not left under xml/ after the pass.
  EXPECT_FALSE(root.exists("xml/BOS2004.xml"));
  // Moved off 0 so the next pass can be seen to put the cursor back.
  data->setCurGame(2);

  // No year in the document: the standings of year -1 do not exist; the games stay.
  out = pass(server, "NOYEAR", 2004);
  // The pass fails on the standings, yet the new document's single game has already replaced the
  // four.
  EXPECT_TRUE(data->getLoadError());
  EXPECT_FALSE(data->getDataLoaded());
  EXPECT_NE(out.find("Couldn't load Standings!\n"), std::string::npos);
  EXPECT_EQ(out.find("Couldn't load XML!"), std::string::npos);
  EXPECT_EQ(data->year, -1);
  ASSERT_EQ(data->getNumGames(), 1);
  EXPECT_EQ(data->games[0].id, "G1");
  EXPECT_EQ(data->getCurGame(), 0);

  // A document that does not come: nothing is parsed and the cursor is 0 all the same.
  pass(server, "BOS", 2004);
  data->setCurGame(3);
  // The server has no BOS1850.xml and answers 404; the games and year of the last good pass stay,
  // but the cursor is reset anyway.
  out = pass(server, "BOS", 1850);
  EXPECT_TRUE(data->getLoadError());
  EXPECT_NE(out.find("Couldn't load XML!\n"), std::string::npos);
  EXPECT_EQ(data->getNumGames(), 4);
  EXPECT_EQ(data->year, 2004);
  EXPECT_EQ(data->getCurGame(), 0);
}

TEST_F(Schedule, StandingsOfAYearAreReadAgainOnlyWhenTheFileChanged) {
  fixtureServer server(fixturePath("api"));
  ASSERT_TRUE(root.exists("xml/standings/2004.xml"));
  pass(server, "BOS", 2004);
  ASSERT_TRUE(data->getDataLoaded());
  const size_t rows = data->getLeagueStandings().size();
  ASSERT_GT(rows, 0u);

  // The same year again finds the standings it holds, and a failed schedule leaves them as they are.
  pass(server, "BOS", 2004);
  ASSERT_TRUE(data->getDataLoaded());
  EXPECT_EQ(data->getLeagueStandings().size(), rows);
  pass(server, "BOS", 1850);
  ASSERT_TRUE(data->getLoadError());

  // Another file under the same name is read anew, whatever the reader held.
  root.write("xml/standings/2004.xml", "<zephlin><standings divisionsAvailable='1'/></zephlin>");
  // The rewritten file has no rows but has the divisions flag, so the pass must read the file
  // again instead of reusing the 2004 standings it already holds.
  pass(server, "BOS", 2004);
  ASSERT_TRUE(data->getDataLoaded());
  EXPECT_TRUE(data->divisionsAvailable);
  EXPECT_TRUE(data->getLeagueStandings().empty());

  // And a file gone fails the pass, though the reader still holds the last one.
  std::remove(ofToDataPath("xml/standings/2004.xml").c_str());
  std::string out = pass(server, "BOS", 2004);
  EXPECT_TRUE(data->getLoadError());
  EXPECT_NE(out.find("Couldn't load Standings!\n"), std::string::npos);
}

TEST_F(Schedule, LoadedOnlyOnceTheThreadHasEnded) {
  fixtureServer server(fixturePath("api"));
  // The SLOW prefix in the team ID below makes the server wait this long before answering, which
  // leaves time to see the flag still down.
  server.slowMillis = 300;
  dataTestRoot::pointFetchAt(server.baseURL());
  zephlinController::getInstance()->setViewGames("SLOWBOS", 2004);
  data->loadData();
  EXPECT_FALSE(data->getDataLoaded());
  // The moment the flag shows, the cursor is already back at 0 and the thread gone.
  ASSERT_TRUE(waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); }));
  EXPECT_FALSE(data->isThreadRunning());
  EXPECT_FALSE(data->getLoadError());
  EXPECT_EQ(data->getCurGame(), 0);
}
