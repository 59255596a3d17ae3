// One game: date, teams with their display colours, the play-by-play, the box score and the replay
// cursor.
#include <gtest/gtest.h>

#include <climits>

#include "dataTestRoot.h"
#include "fixtureServer.h"
#include "singleGameData.h"
#include "zephlinController.h"

namespace {
// Builds one team element named by side, which must be "away" or "home" so that the parser finds
// both its opening and closing tag. It always carries runs='1', which is why
// MissingElementsGiveDefaults expects homeRuns to be 1. Colours go in as hex text such as
// "0x111111" and the tests expect them back as that integer.
std::string teamInfo(const char* side, const char* id, const char* name, const char* primaryHex,
                     const char* secondaryHex, const char* primaryName) {
  return std::string("<") + side + " runs='1'><info teamID='" + id + "' location='Here' name='" + name +
         "' primaryColorHex='" + primaryHex + "' secondaryColorHex='" + secondaryHex + "' primaryColorName='" +
         primaryName + "' secondaryColorName='Second'/></" + side + ">";
}

// data is the singleGameData singleton, so whatever one parse or pass leaves behind is still there
// for the next call. ReplayCursorWithNoEvents and LoadDataPutsTheCursorBack rely on this. root is
// built anew for each test.
class SingleGame : public ::testing::Test {
 protected:
  // Runs the two parse steps in the order the loader needs: game data first, then events. The
  // ASSERT_TRUE inside this void helper ends only the helper, not the test that called it.
  void parse(const std::string& text) {
    root.write("xml/doc.xml", text);
    ASSERT_TRUE(data->gameXML.loadFile("xml/doc.xml"));
    data->getGameData();
    data->getEvents();
  }
  // Loads the recorded game straight from disk, with no server, for tests that need only its box
  // score.
  void parseFixture() {
    root.copyFixture("api/BOS200410270.xml", "xml/doc.xml");
    ASSERT_TRUE(data->gameXML.loadFile("xml/doc.xml"));
    data->getGameData();
    data->getEvents();
  }
  // The user's team is read when the pass starts; here it is set directly as the pass would.
  void pass(fixtureServer& server, const std::string& userTeam, const std::string& gameID) {
    // EXPECT_TRUE reports a wait that timed out but lets the caller go on. Callers then check
    // getDataLoaded or getLoadError themselves to tell success from failure.
    dataTestRoot::pointFetchAt(server.baseURL());
    zephlinController::getInstance()->setViewSingleGame(userTeam, 2004, gameID);
    data->loadData();
    EXPECT_TRUE(waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); }));
  }
  // A list of n events, parsed, for the cursor tests.
  void parseEvents(int n) {
    // Puts all n events in the away half of inning 1. With n = 0 the away element is empty, which
    // yields a list with no events.
    std::string doc = "<gamedata><playbyplay><inning num='1'><away>";
    for (int i = 0; i < n; ++i) doc += "<event result='Single'/>";
    doc += "</away></inning></playbyplay></gamedata>";
    // Output printed while parsing is captured and dropped so that it stays out of the test log.
    testing::internal::CaptureStdout();
    parse(doc);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(data->getTotalReplayEvents(), n);
  }
  dataTestRoot root;
  singleGameData* data = singleGameData::getInstance();
};
}  // namespace

TEST_F(SingleGame, HeaderTeamsAndPlayByPlay) {
  fixtureServer server(fixturePath("api"));
  pass(server, "BOS", "BOS200410270");
  ASSERT_TRUE(data->getDataLoaded());
  // The fetched document is not left behind under xml/ under its game ID.
  EXPECT_FALSE(root.exists("xml/BOS200410270.xml"));
  EXPECT_EQ(data->date.year, "2004");
  EXPECT_EQ(data->date.monthtext, "OCTOBER");
  EXPECT_EQ(data->date.daytext, "27");
  EXPECT_EQ(data->awayRuns, 3);
  EXPECT_EQ(data->homeRuns, 0);
  EXPECT_EQ(data->away.teamID, "BOS");
  EXPECT_EQ(data->away.location, "BOSTON");
  EXPECT_EQ(data->away.name, "RED SOX");
  // The initial is the first letter of the stored name: "RED SOX" gives "R".
  EXPECT_EQ(data->away.initial, "R");
  EXPECT_EQ(data->away.primaryColor, 0xBD3039);
  EXPECT_EQ(data->away.secondaryColor, 0x0C2340);
  EXPECT_EQ(data->away.primaryColorName, "Red");
  EXPECT_EQ(data->away.secondaryColorName, "Navy");
  EXPECT_EQ(data->home.location, "ST. LOUIS");
  // Both primaries are named "Red" and the user's team is away: the home team gives way.
  EXPECT_EQ(data->awayDisplayColor, 0xBD3039);
  EXPECT_EQ(data->homeDisplayColor, 0x0C2340);

  // Innings in order, away half first; the ninth has no home half.
  ASSERT_EQ(data->getTotalReplayEvents(), 4);
  // half is 0 for away and 1 for home. away and home already include the play itself: the Homerun
  // row carries an away score of 2, where the Single before it had 0.
  struct Row {
    int inning, half, balls, strikes, away, home;
    const char* batter;
    const char* result;
  } rows[] = {{1, 0, 1, 2, 0, 0, "damoj001", "Single"},
              {1, 0, 0, 1, 2, 0, "ramim002", "Homerun"},
              {1, 1, 3, 2, 2, 0, "renee001", "Strikeout"},
              {9, 0, 0, 0, 3, 0, "damoj001", "Groundout"}};
  for (int i = 0; i < 4; ++i) {
    // The << i on each check names the row that failed.
    const event& e = data->events[i];
    EXPECT_EQ(e.inning, rows[i].inning) << i;
    EXPECT_EQ(e.half, rows[i].half) << i;
    EXPECT_EQ(e.balls, rows[i].balls) << i;
    EXPECT_EQ(e.strikes, rows[i].strikes) << i;
    EXPECT_EQ(e.awayscore, rows[i].away) << i;
    EXPECT_EQ(e.homescore, rows[i].home) << i;
    EXPECT_EQ(e.playerid, rows[i].batter) << i;
    EXPECT_EQ(e.result, rows[i].result) << i;
  }
  EXPECT_EQ(data->events[0].pitcherid, "marqj001");
  EXPECT_EQ(data->events[0].pbp, "Damon singles to center");
}

// With away colours 0x333333/0x444444 and home colours 0x111111/0x222222, matching colour names
// make the team that is not the user's take its secondary. User at home gives away 0x444444; user
// away gives home 0x222222; with neither team the user's, home gives way. Names that differ, even
// only in case ("red" against "Red"), leave both teams on their primaries.
TEST_F(SingleGame, DisplayColours) {
  struct Case {
    const char* what;
    const char* user;
    const char* homeName;
    const char* awayName;
    int home, away;
  } cases[] = {
      {"user at home, same name", "HOM", "Red", "Red", 0x111111, 0x444444},
      {"user at home, other names", "HOM", "Red", "Blue", 0x111111, 0x333333},
      {"user away, same name", "AWY", "Red", "Red", 0x222222, 0x333333},
      {"user away, other names", "AWY", "Red", "Blue", 0x111111, 0x333333},
      {"neither, same name", "XXX", "Navy", "Navy", 0x222222, 0x333333},
      {"names differ only in case", "HOM", "red", "Red", 0x111111, 0x333333},
  };
  // Each row rewrites COLOURS.xml and runs a full pass for the same game ID, so every row is a
  // fresh load.
  fixtureServer server(root.path() + "/api");
  for (const Case& c : cases) {
    // Same colour values on purpose in the last row but one: only the names count.
    root.write("api/COLOURS.xml",
               std::string("<gamedata><game>") + teamInfo("away", "AWY", "Away", "0x333333", "0x444444", c.awayName) +
                   teamInfo("home", "HOM", "Home", "0x111111", "0x222222", c.homeName) + "</game></gamedata>");
    testing::internal::CaptureStdout();
    pass(server, c.user, "COLOURS");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(data->getDataLoaded()) << c.what;
    EXPECT_EQ(data->homeDisplayColor, c.home) << c.what;
    EXPECT_EQ(data->awayDisplayColor, c.away) << c.what;
  }
}

// Only the exact spelling "Diamondbacks" is stored as "D'BACKS". Other spellings are only
// upper-cased, a trailing space included. An empty name gives an empty initial rather than a
// default text.
TEST_F(SingleGame, OnlyTheExactDiamondbacksAreRenamed) {
  struct Case {
    const char* name;
    const char* stored;
    const char* initial;
  } cases[] = {
      {"Diamondbacks", "D'BACKS", "D"},
      {"diamondbacks", "DIAMONDBACKS", "D"},
      {"Diamondbacks ", "DIAMONDBACKS ", "D"},
      {"DIAMONDBACKS", "DIAMONDBACKS", "D"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    parse(std::string("<gamedata><game><home><info name='") + c.name + "'/></home></game></gamedata>");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data->home.name, c.stored) << c.name;
    EXPECT_EQ(data->home.initial, c.initial) << c.name;
  }
}

// The message comes from the XML reader failing to push into <away>. Every away field falls back
// to its default, while the year still comes from the game element's attribute.
TEST_F(SingleGame, MissingElementsGiveDefaults) {
  testing::internal::CaptureStdout();
  // No away element: the home team is still read.
  parse("<gamedata><game year='1999'>" + teamInfo("home", "HOM", "Home", "0x111111", "0x222222", "Red") +
        "</game></gamedata>");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("pushTag - <away> tag not found"), std::string::npos);
  EXPECT_EQ(data->date.year, "1999");
  EXPECT_EQ(data->date.monthtext, "MONTH NOT FOUND");
  EXPECT_EQ(data->date.daytext, "DAY NOT FOUND");
  EXPECT_EQ(data->awayRuns, -1);
  EXPECT_EQ(data->away.teamID, "TeamID not found");
  EXPECT_EQ(data->away.location, "LOCATION NOT FOUND");
  EXPECT_EQ(data->away.name, "NAME NOT FOUND");
  EXPECT_EQ(data->away.primaryColor, 0);
  EXPECT_EQ(data->away.secondaryColor, 0);
  EXPECT_EQ(data->away.primaryColorName, "Primary Color Name not found");
  EXPECT_EQ(data->away.secondaryColorName, "Secondary Color Name not found");
  EXPECT_EQ(data->homeRuns, 1);
  EXPECT_EQ(data->home.teamID, "HOM");
  EXPECT_EQ(data->home.primaryColor, 0x111111);
  // Without playbyplay there are no events and the cursor stays 0.
  EXPECT_EQ(data->getTotalReplayEvents(), 0);
  // A push level of 0 shows that each tag entered was left again, even after the failed push.
  EXPECT_EQ(data->gameXML.getPushLevel(), 0);

  testing::internal::CaptureStdout();
  // The defaults replace earlier values: homeRuns goes from 1 back to -1, so nothing from the
  // previous parse is kept.
  parse("<gamedata/>");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(data->date.year, "Date not found");
  EXPECT_EQ(data->homeRuns, -1);
}

// An inning with a single half still yields its events, with half and inning taken from where they
// stand: a lone home half gives half 1. An inning with no num gives inning -1, and an event with
// no score element gives a score of -1.
TEST_F(SingleGame, InningsWithoutAHalfAndEventsWithoutAScore) {
  testing::internal::CaptureStdout();
  parse(
      "<gamedata><playbyplay>"
      "<inning num='1'><away><event playerid='a1'/></away></inning>"
      "<inning num='2'><home><event playerid='h2'/></home></inning>"
      "<inning><away><event/></away><home><event playerid='h3'><score homescore='1e300'/></event></home></inning>"
      "</playbyplay></gamedata>");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(data->getTotalReplayEvents(), 4);
  EXPECT_EQ(data->events[0].playerid, "a1");
  EXPECT_EQ(data->events[0].awayscore, -1);
  EXPECT_EQ(data->events[1].playerid, "h2");
  EXPECT_EQ(data->events[1].half, 1);
  EXPECT_EQ(data->events[1].inning, 2);
  const event& d = data->events[2];
  EXPECT_EQ(d.playerid, "Player ID not Found");
  EXPECT_EQ(d.pitcherid, "Pitcher ID not Found");
  EXPECT_EQ(d.balls, -1);
  EXPECT_EQ(d.strikes, -1);
  EXPECT_EQ(d.inning, -1);
  EXPECT_EQ(d.result, "Result not found");
  EXPECT_EQ(d.pbp, "Play by Play not found");
  EXPECT_EQ(data->events[3].homescore, 1);  // the integer form reads the leading digits
}

TEST_F(SingleGame, HalvesInTheOrderTheyWerePlayed) {
  // An inning whose home half was played first says so; the others keep the away half first, whatever order
  // their elements stand in. A last inning in which the team batting second did not bat has no away events.
  parse(
      "<gamedata><playbyplay>"
      "<inning num='1' first='home'><home><event playerid='h1'/></home><away><event playerid='a1'/></away></inning>"
      "<inning num='2'><home><event playerid='h2'/></home><away><event playerid='a2'/></away></inning>"
      "<inning num='3' first='away'><away><event playerid='a3'/></away><home><event playerid='h3'/></home></inning>"
      "<inning num='4' first='Home'><away><event playerid='a4'/></away><home><event playerid='h4'/></home></inning>"
      "<inning num='9' first='home'><home><event playerid='h9'/></home><away></away></inning>"
      "</playbyplay></gamedata>");
  // Inning 2 has no first attribute, so its away half comes first even though its home element is
  // written first. Inning 4's first='Home' differs in case from "home", so it also keeps the away
  // half first. Inning 9's empty away element adds nothing.
  const char* order[] = {"h1", "a1", "a2", "h2", "a3", "h3", "a4", "h4", "h9"};
  ASSERT_EQ(data->getTotalReplayEvents(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(data->events[i].playerid, order[i]) << i;
    // The expected half follows from the id's first letter: 'h' gives 1 and 'a' gives 0.
    EXPECT_EQ(data->events[i].half, order[i][0] == 'h' ? 1 : 0) << i;
  }
}

// home and pitching pick one of four box score lists, read in document order. Each list is read
// twice, and after each read the reader's push level is checked to be back at 0.
TEST_F(SingleGame, BoxScoreLists) {
  parseFixture();
  struct Case {
    int home, pitching;
    std::vector<std::string> ids;
  } cases[] = {
      {1, 1, {"marqj001"}},
      {1, 0, {"renee001", "walkl001"}},
      {0, 1, {"lowed001", "folkk001"}},
      {0, 0, {"damoj001", "rentm001", "ramim002"}},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {  // a second call gives the same list
      std::vector<playerData> players = data->getPlayers(c.home, c.pitching);
      std::vector<std::string> got;
      for (const playerData& p : players) {
        got.push_back(p.id);
        EXPECT_EQ(p.isPitcher, c.pitching);
      }
      EXPECT_EQ(got, c.ids) << c.home << c.pitching;
      EXPECT_EQ(data->gameXML.getPushLevel(), 0);
    }
  }
  std::vector<playerData> away = data->getPlayers(0, 0);
  EXPECT_EQ(away[0].firstname, "Johnny");
  EXPECT_EQ(away[0].lastname, "Damon");

  testing::internal::CaptureStdout();
  // Only the home batting list exists, holding a single empty player. The other lists come back
  // empty, and that player gets the default texts.
  parse("<gamedata><finalstats><home><batting><player/></batting></home></finalstats></gamedata>");
  EXPECT_TRUE(data->getPlayers(0, 0).empty());
  EXPECT_TRUE(data->getPlayers(1, 1).empty());
  testing::internal::GetCapturedStdout();
  std::vector<playerData> defaults = data->getPlayers(1, 0);
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(defaults[0].id, "Player ID not found");
  EXPECT_EQ(defaults[0].firstname, "First Name not found");
  EXPECT_EQ(defaults[0].lastname, "Last Name not found");
}

// Setting the cursor to 0 and then reading the flag starts the table with the cursor at 0 and no
// change pending.
TEST_F(SingleGame, ReplayCursorWithTenEvents) {
  parseEvents(10);
  data->setCurReplayEvent(0);
  data->curReplayEventChanged();

  // Trace of the steps: 10, -1 and 1000 lie outside 0..9 and are ignored. Setting 3 a second time
  // raises no change. Increase from 9 wraps to 0 and decrease from 0 wraps to 9, but neither of
  // them raises the flag; only setCurReplayEvent to a new index does.
  struct Step {
    const char* what;
    int set;  // INT_MIN: increase, INT_MAX: decrease
    int cursor;
    bool changed;
  } steps[] = {
      {"past the end", 10, 0, false},
      {"negative", -1, 0, false},
      {"move", 3, 3, true},
      {"same index", 3, 3, false},
      {"last", 9, 9, true},
      {"increase wraps", INT_MIN, 0, false},
      {"decrease wraps", INT_MAX, 9, false},
      {"decrease", INT_MAX, 8, false},
      {"increase", INT_MIN, 9, false},
      {"far out", 1000, 9, false},
  };
  for (const Step& s : steps) {
    if (s.set == INT_MIN) {
      data->increaseCurReplayEvent();
    } else if (s.set == INT_MAX) {
      data->decreaseCurReplayEvent();
    } else {
      data->setCurReplayEvent(s.set);
    }
    EXPECT_EQ(data->getCurReplayEvent(), s.cursor) << s.what;
    EXPECT_EQ(data->curReplayEventChanged(), s.changed) << s.what;
    // Reading the flag clears it, so a second read right after is always false.
    EXPECT_FALSE(data->curReplayEventChanged()) << s.what;  // read once
  }
}

TEST_F(SingleGame, ReplayCursorWithNoEvents) {
  parseEvents(10);
  data->setCurReplayEvent(5);
  data->curReplayEventChanged();
  // Parsing a list with no events does not reset the cursor, and no index can be set, 0 included.
  parseEvents(0);
  data->setCurReplayEvent(0);
  data->setCurReplayEvent(1);
  EXPECT_FALSE(data->curReplayEventChanged());
  // The cursor may still point past the new, empty list; the current event is then one of defaults.
  EXPECT_EQ(data->currentEvent().result, "Result not found");
  // The server's root is the data root itself, so EMPTY.xml is served as game ID "EMPTY".
  fixtureServer server(root.path());
  root.write("EMPTY.xml", "<gamedata/>");
  testing::internal::CaptureStdout();
  pass(server, "BOS", "EMPTY");
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(data->getDataLoaded());
  for (int i = 0; i < 3; ++i) {
    // With no events, decrease and increase both keep the cursor at 0 instead of wrapping.
    data->decreaseCurReplayEvent();
    EXPECT_EQ(data->getCurReplayEvent(), 0);
    data->increaseCurReplayEvent();
    EXPECT_EQ(data->getCurReplayEvent(), 0);
  }
  EXPECT_FALSE(data->curReplayEventChanged());
  EXPECT_EQ(data->currentEvent().pbp, "Play by Play not found");
}

TEST_F(SingleGame, LoadDataPutsTheCursorBack) {
  fixtureServer server(fixturePath("api"));
  pass(server, "BOS", "BOS200410270");
  ASSERT_TRUE(data->getDataLoaded());
  // This set raises the change flag, which is left unread on purpose.
  data->setCurReplayEvent(3);
  ASSERT_EQ(data->getCurReplayEvent(), 3);
  pass(server, "BOS", "BOS200410270");
  EXPECT_EQ(data->getCurReplayEvent(), 0);
  // The change raised before the reload is reported once more.
  EXPECT_TRUE(data->curReplayEventChanged());
  EXPECT_FALSE(data->curReplayEventChanged());
  // Event 0 of the recorded game is Damon's single.
  EXPECT_EQ(data->currentEvent().playerid, "damoj001");

  // A failed load parses nothing: the previous game stays.
  testing::internal::CaptureStdout();
  // The server has no such game, so the load fails.
  pass(server, "BOS", "NOSUCHGAME");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(data->getLoadError());
  EXPECT_NE(out.find("Couldn't load XML!\n"), std::string::npos);
  EXPECT_EQ(data->getTotalReplayEvents(), 4);
  EXPECT_EQ(data->away.name, "RED SOX");
}
