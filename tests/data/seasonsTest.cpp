// A team's seasons: the team's names and colours, the statistics table, the series flags and the
// current-season cursor.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "dataTestRoot.h"
#include "fixtureServer.h"
#include "selectASeasonData.h"
#include "zephlinController.h"

namespace {
class Seasons : public ::testing::Test {
 protected:
  // Parses a document as the pass does, on this thread.
  void parse(const std::string& text) {
    root.write("xml/doc.xml", text);
    ASSERT_TRUE(data->seasonsXML.loadFile("xml/doc.xml"));
    // createSeasons builds the seasons from whatever seasonsXML holds, so loadFile must succeed
    // first.
    data->createSeasons();
  }
  void parseFixture() {
    root.copyFixture("api/BOS.xml", "xml/doc.xml");
    ASSERT_TRUE(data->seasonsXML.loadFile("xml/doc.xml"));
    data->createSeasons();
  }
  dataTestRoot root;
  selectASeasonData* data = selectASeasonData::getInstance();
};
}  // namespace

// teamStats and leagueComparison are parallel arrays indexed by statistic, and statAttribute names
// the attribute each index is read from.
TEST_F(Seasons, TeamAndStatisticsFromTheDocument) {
  parseFixture();
  EXPECT_EQ(data->team.location, "BOSTON");
  EXPECT_EQ(data->team.name, "RED SOX");
  EXPECT_EQ(data->team.initial, "R");
  EXPECT_EQ(data->team.primaryColor, 0xBD3039);
  EXPECT_EQ(data->team.secondaryColor, 0x0C2340);
  EXPECT_EQ(data->team.teamID, "");
  EXPECT_EQ(data->team.primaryColorName, "");
  EXPECT_EQ(data->team.secondaryColorName, "");
  ASSERT_EQ(data->getNumSeasons(), 3);

  const season& s = data->seasons[0];
  EXPECT_EQ(s.year, 2004);
  EXPECT_EQ(s.league, "AL");
  struct Stat {
    int index;
    float team, league;
  } stats[] = {{0, 98, 0.93f},     {1, 64, 0.12f}, {4, 0.282f, 0.9f}, {12, 30, 0.33f}, {13, 1189, 0.61f},
               {18, 4.18f, 0.31f}, {19, 4, 0.07f}, {22, 4380, 0.66f}, {26, 4, 0.07f},  {29, 0.981f, 0.62f}};
  for (const Stat& st : stats) {
    EXPECT_FLOAT_EQ(s.teamStats[st.index], st.team) << st.index;
    EXPECT_FLOAT_EQ(s.leagueComparison[st.index], st.league) << st.index;
  }
  EXPECT_STREQ(selectASeasonData::statAttribute(12), "CS");
  EXPECT_STREQ(selectASeasonData::statAttribute(13), "SO");
  EXPECT_STREQ(selectASeasonData::statAttribute(26), "CG");
  // No statistic of the complete season is negative, so a -1 anywhere would mean a value went
  // missing.
  for (int i = 0; i < season::NUM_STATS; ++i) EXPECT_GE(s.teamStats[i], 0.0f) << i;
  EXPECT_TRUE(s.divisionSeriesWon && s.leagueSeriesWon && s.worldSeriesWon);

  // Index 26 follows index 19 in every season; statistics the season lacks are -1.
  const season& partial = data->seasons[1];
  // Both indexes hold 6 in this season.
  EXPECT_FLOAT_EQ(partial.teamStats[26], partial.teamStats[19]);
  EXPECT_FLOAT_EQ(partial.teamStats[19], 6);
  EXPECT_FLOAT_EQ(partial.teamStats[12], 45);
  EXPECT_FLOAT_EQ(partial.teamStats[13], 1179);
  EXPECT_FLOAT_EQ(partial.teamStats[2], -1);
  EXPECT_FLOAT_EQ(partial.leagueComparison[2], -1);
  EXPECT_FALSE(partial.divisionSeriesWon || partial.leagueSeriesWon || partial.worldSeriesWon);

  const season& old = data->seasons[2];
  EXPECT_EQ(old.year, 1918);        // fractional: the integer part
  EXPECT_TRUE(old.worldSeriesWon);  // 2 counts as won
  EXPECT_FALSE(old.leagueSeriesWon);
  // A season without a teamStats element has -1 in every slot.
  for (int i = 0; i < season::NUM_STATS; ++i) EXPECT_FLOAT_EQ(old.teamStats[i], -1) << i;
}

TEST_F(Seasons, YearTexts) {
  // The cases expect fractions to be truncated toward zero and overflows to clamp to INT_MAX or
  // INT_MIN. The texts "nan", "inf" and a Roman numeral read as no number and give -1, while
  // "1e999" gives INT_MAX.
  struct Case {
    const char* attribute;
    int year;
  } cases[] = {
      {"year='1975'", 1975},
      {"", -1},
      {"year='1975.9'", 1975},
      {"year='-3.5'", -3},
      {"year='nan'", -1},
      {"year='inf'", -1},
      {"year='1e300'", INT_MAX},
      {"year='-1e300'", INT_MIN},
      {"year='1e999'", INT_MAX},
      {"year='MCMLXXV'", -1},
      {"year='99999999999'", INT_MAX},
  };
  for (const Case& c : cases) {
    parse(std::string("<team><seasons><season ") + c.attribute + "/></seasons></team>");
    ASSERT_EQ(data->getNumSeasons(), 1) << c.attribute;
    EXPECT_EQ(data->seasons[0].year, c.year) << c.attribute;
  }
}

TEST_F(Seasons, HugeStatisticsAreClampedToFloat) {
  // Statistics are narrowed to float: values past the float range become plus or minus FLT_MAX,
  // and NaN gives -1.
  parse("<team><seasons><season><teamStats W='1e300' L='-1e300' R='nan'/></season></seasons></team>");
  ASSERT_EQ(data->getNumSeasons(), 1);
  EXPECT_EQ(data->seasons[0].teamStats[0], FLT_MAX);
  EXPECT_EQ(data->seasons[0].teamStats[1], -FLT_MAX);
  EXPECT_EQ(data->seasons[0].teamStats[2], -1.0f);
}

TEST_F(Seasons, MissingElementsGiveDefaults) {
  testing::internal::CaptureStdout();
  parse("<other/>");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("pushTag - <team> tag not found"), std::string::npos);
  EXPECT_NE(out.find("pushTag - <seasons> tag not found"), std::string::npos);
  EXPECT_EQ(data->getNumSeasons(), 0);
  EXPECT_EQ(data->team.location, "LOCATION NOT FOUND");
  EXPECT_EQ(data->team.name, "NAME NOT FOUND");
  // The initial is the first letter of the fallback name; an empty name gives an empty initial, as
  // the second parse shows.
  EXPECT_EQ(data->team.initial, "N");
  EXPECT_EQ(data->team.primaryColor, 0);
  EXPECT_EQ(data->team.secondaryColor, 0);
  // No season: the cursor designates none and the current season is one of defaults.
  EXPECT_EQ(data->getCurSeason(), 0);
  EXPECT_EQ(data->currentSeason().year, -1);
  EXPECT_EQ(data->currentSeason().teamStats[0], -1.0f);

  parse("<team><info name=''/><seasons><season year='2000'/></seasons></team>");
  EXPECT_EQ(data->team.initial, "");
  ASSERT_EQ(data->getNumSeasons(), 1);
  EXPECT_EQ(data->seasons[0].league, "");
  EXPECT_FALSE(data->seasons[0].worldSeriesWon);
}

TEST_F(Seasons, CursorRules) {
  parseFixture();
  EXPECT_EQ(data->getCurSeason(), 0);
  data->getCurSeasonChanged();  // whatever an earlier test left

  data->setCurSeason(2);
  EXPECT_EQ(data->getCurSeason(), 2);
  EXPECT_EQ(data->currentSeason().year, 1918);
  EXPECT_TRUE(data->getCurSeasonChanged());
  EXPECT_FALSE(data->getCurSeasonChanged());

  // The same index still raises the flag.
  data->setCurSeason(2);
  EXPECT_TRUE(data->getCurSeasonChanged());

  // With three seasons, only indexes 0 to 2 are valid. Each bad index prints the message, keeps
  // the cursor at 2 and raises no flag.
  for (int bad : {-1, 3, INT_MAX, INT_MIN}) {
    testing::internal::CaptureStdout();
    data->setCurSeason(bad);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Season out of range!\n") << bad;
    EXPECT_EQ(data->getCurSeason(), 2) << bad;
    EXPECT_FALSE(data->getCurSeasonChanged()) << bad;
  }

  // A new parse puts the cursor back to 0 but leaves the flag alone.
  data->setCurSeason(1);
  // The flag raised by setCurSeason(1) survives the reparse.
  parseFixture();
  EXPECT_EQ(data->getCurSeason(), 0);
  EXPECT_TRUE(data->getCurSeasonChanged());
}

TEST_F(Seasons, APassThroughTheLoaderThread) {
  fixtureServer server(fixturePath("api"));
  dataTestRoot::pointFetchAt(server.baseURL());
  zephlinController::getInstance()->setViewSeasons("BOS");
  data->loadData();
  // Unlike the schedule pass, this waits only for a flag and not for the thread to end.
  ASSERT_TRUE(waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); }));
  ASSERT_TRUE(data->getDataLoaded());
  EXPECT_EQ(data->getNumSeasons(), 3);
  EXPECT_EQ(data->team.name, "RED SOX");
  EXPECT_EQ(data->getCurSeason(), 0);
}
