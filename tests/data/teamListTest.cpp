// The team list: records in document order, capitals, colours, map positions and the failures.
#include <gtest/gtest.h>

#include <set>

#include "dataTestRoot.h"
#include "selectATeamData.h"

namespace {
// The loader is a singleton, so each pass starts from whatever the previous pass left. The
// ASSERT_TRUE in pass stops only the helper when the wait times out.
class TeamList : public ::testing::Test {
 protected:
  // One whole pass through the loader's thread.
  void pass() {
    selectATeamData* data = selectATeamData::getInstance();
    data->loadData();
    ASSERT_TRUE(waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); }));
  }
  dataTestRoot root;
};
}  // namespace

TEST_F(TeamList, RecordsFollowTheDocument) {
  root.copyFixture("teams/teams.xml", "xml/teams.xml");
  pass();
  selectATeamData* data = selectATeamData::getInstance();
  ASSERT_TRUE(data->getDataLoaded());
  EXPECT_FALSE(data->getLoadError());
  ASSERT_EQ(data->teams.size(), 6u);  // "notateam" is not a team

  // Each letter is the first character of the name: "BRO" has an empty name and so an empty
  // letter. A team element with no attributes gets every default, and its letter "N" comes from
  // "NO TEAM NAME FOUND". The map position is looked up from the ID alone, so "bos" gets 0,0.
  struct Row {
    const char* id;
    const char* location;
    const char* name;
    const char* letter;
    int color, x, y;
  } rows[] = {
      {"BOS", "BOSTON", "RED SOX", "R", 0xBD3039, 1785, 385},
      {"bos", "BOSTON", "RED SOX", "R", 0xBD3039, 0, 0},  // codes match case-sensitively
      {"XYZ", "NOWHERE", "STRANGERS", "S", 0x123456, 0, 0},
      {"BRO", "BROOKLYN", "", "", 0x005A9C, 1910, 450},
      {"CAL", "CALIFORNIA", "ANGELS", "A", 0xBA0021, 170, 790},
      {"No Team ID", "NO TEAM LOCATION FOUND", "NO TEAM NAME FOUND", "N", 0, 0, 0},
  };
  for (size_t i = 0; i < 6; ++i) {
    const team& t = data->teams[i];
    EXPECT_EQ(t.teamID, rows[i].id) << i;
    EXPECT_EQ(t.location, rows[i].location) << i;
    EXPECT_EQ(t.name, rows[i].name) << i;
    EXPECT_EQ(t.letter, rows[i].letter) << i;
    EXPECT_EQ(t.primaryColor, rows[i].color) << i;
    EXPECT_EQ(t.mapX, rows[i].x) << i;
    EXPECT_EQ(t.mapY, rows[i].y) << i;
  }
}

TEST_F(TeamList, EveryMapCodeHasItsOwnPlace) {
  // Each of the 44 codes must give a position with both coordinates above 0. The set then proves
  // that no two codes share a place.
  const char* codes[] = {"CAL", "ANA", "LAA", "KC1", "KCA", "OAK", "PHA", "PHI", "TOR", "MLN", "MIL",
                         "SLA", "SLN", "HOC", "HOU", "ARI", "LAN", "MON", "SFN", "CLE", "SE1", "SEA",
                         "FLO", "WAS", "WS1", "WS2", "BAL", "SDN", "PIT", "TEX", "TBA", "BOS", "BSN",
                         "CIN", "COL", "DET", "MIN", "CHA", "CHN", "ATL", "NYA", "NYN", "NY1", "BRO"};
  std::set<std::pair<int, int>> places;
  for (const char* code : codes) {
    team t;
    t.teamID = code;
    t.setup();
    selectATeamData::setMapPos(t);
    EXPECT_GT(t.mapX, 0) << code;
    EXPECT_GT(t.mapY, 0) << code;
    places.insert({t.mapX, t.mapY});
  }
  EXPECT_EQ(places.size(), 44u);
  // The lookup matches the exact text, so a trailing space leaves the team at 0.
  team spaced;
  spaced.teamID = "BOS ";
  selectATeamData::setMapPos(spaced);
  EXPECT_EQ(spaced.mapX, 0);
}

// Only an upper-case TEAMS root yields the list. A missing root is still no load error:
// getDataLoaded is true with no teams. A document whose root is a lone team element is read as one
// team.
TEST_F(TeamList, DocumentsWithoutTheListRoot) {
  struct Case {
    const char* what;
    const char* text;
    size_t teams;
  } cases[] = {
      {"empty list", "<TEAMS></TEAMS>", 0},
      {"lower-case root", "<teams><team teamID='BOS'/></teams>", 0},
      {"a root named team is found at the document level", "<team teamID='BOS' name='Red Sox'/>", 1},
  };
  for (const Case& c : cases) {
    root.write("xml/teams.xml", c.text);
    testing::internal::CaptureStdout();
    pass();
    std::string out = testing::internal::GetCapturedStdout();
    selectATeamData* data = selectATeamData::getInstance();
    EXPECT_TRUE(data->getDataLoaded()) << c.what;
    EXPECT_EQ(data->teams.size(), c.teams) << c.what;
    // rfind with position 0 tests for a prefix. Only documents that do not begin with <TEAMS>
    // should print the push message.
    if (std::string(c.text).rfind("<TEAMS>", 0) != 0) {
      EXPECT_NE(out.find("pushTag - <TEAMS> tag not found"), std::string::npos) << c.what;
    }
  }
}

TEST_F(TeamList, AMissingOrBrokenListKeepsTheLastGoodOne) {
  root.copyFixture("teams/teams.xml", "xml/teams.xml");
  pass();
  selectATeamData* data = selectATeamData::getInstance();
  ASSERT_EQ(data->teams.size(), 6u);

  // The empty string stands for "delete the file" rather than for content to write.
  for (const char* broken : {"<TEAMS><team teamID='BOS'", ""}) {
    if (*broken) {
      root.write("xml/teams.xml", broken);
    } else {
      std::remove(root.file("xml/teams.xml").c_str());
    }
    testing::internal::CaptureStdout();
    pass();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data->getLoadError());
    EXPECT_FALSE(data->getDataLoaded());
    EXPECT_NE(out.find("Couldn't load XML!\n"), std::string::npos);
    // Both failures leave the six teams of the last good pass in place.
    EXPECT_EQ(data->teams.size(), 6u);
    EXPECT_EQ(data->teams[0].teamID, "BOS");
  }
}
