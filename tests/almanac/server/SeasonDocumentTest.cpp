/*
 * Renders each club's seasons document with DocumentRenderer and checks it as parsed XML. There
 * are fixed figures for the 1927 Yankees and for seasons totalled from game logs after the
 * Databank ends. Game-log totals for all 2019 clubs are checked against the Databank's. Series won
 * derived from post-season games are checked against the Databank's series table. Every listed
 * club must have a well-formed document. seasonOf finds one year's season element and seasonsOf
 * renders a club by code.
 */
#include "DocumentRenderer.h"
#include "ToolsTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace toolstest;

namespace {

// Null when the document has no root, no seasons element or no season of that year.
const TiXmlElement* seasonOf(const TiXmlDocument& doc, int year) {
  const TiXmlElement* seasons = doc.RootElement() ? doc.RootElement()->FirstChildElement("seasons") : nullptr;
  for (const TiXmlElement* s : children(seasons, "season"))
    if (intAttr(s, "year") == year) return s;
  return nullptr;
}

// A missing club code is recorded by the EXPECT, and an empty string is parsed instead of
// rendering club -1.
std::unique_ptr<TiXmlDocument> seasonsOf(const char* code) {
  DocumentRenderer r(data(), nullptr);
  int club = data().clubIndex(code);
  EXPECT_GE(club, 0) << code;
  return parse(club >= 0 ? r.teamSeasons(club) : std::string());
}

TEST(SeasonDocument, The1927YankeesWon110AndTheWorldSeries) {
  auto doc = seasonsOf("NYA");
  const TiXmlElement* info = doc->RootElement()->FirstChildElement("info");
  EXPECT_EQ(attr(info, "location"), "New York");
  EXPECT_EQ(attr(info, "name"), "Yankees");
  EXPECT_EQ(attr(info, "primaryColorHex"), "0x0C2340");
  const TiXmlElement* s = seasonOf(*doc, 1927);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(attr(s, "league"), "AL");
  const TiXmlElement* stats = s->FirstChildElement("teamStats");
  EXPECT_EQ(intAttr(stats, "W"), 110);
  EXPECT_EQ(intAttr(stats, "L"), 44);
  EXPECT_EQ(intAttr(stats, "HR"), 158);
  EXPECT_EQ(attr(stats, "BA"), "0.307");  // 1644 hits in 5347 at bats
  EXPECT_EQ(intAttr(s->FirstChildElement("postSeasonSeriesWins"), "WS"), 1);
  EXPECT_EQ(intAttr(s->FirstChildElement("postSeasonSeriesWins"), "LS"), 0);
  // The most wins in the league that year: the full bar.
  EXPECT_DOUBLE_EQ(realAttr(s->FirstChildElement("leagueComparison"), "W"), 1.0);
  // 44 losses against the 103 of the league's worst club, written to four decimals.
  EXPECT_EQ(attr(s->FirstChildElement("leagueComparison"), "L"), "0.4272");
  // The 1926 Yankees lost the World Series.
  EXPECT_EQ(intAttr(seasonOf(*doc, 1926)->FirstChildElement("postSeasonSeriesWins"), "WS"), 0);
}

TEST(SeasonDocument, SeasonsAfterTheDatabankAreTotalledFromTheGameLogs) {
  auto doc = seasonsOf("TEX");
  const TiXmlElement* s = seasonOf(*doc, 2023);
  ASSERT_NE(s, nullptr);
  const TiXmlElement* stats = s->FirstChildElement("teamStats");
  EXPECT_EQ(intAttr(stats, "W"), 90);
  EXPECT_EQ(intAttr(stats, "L"), 72);
  EXPECT_EQ(intAttr(stats, "R"), 881);
  EXPECT_EQ(intAttr(stats, "HR"), 233);
  const TiXmlElement* won = s->FirstChildElement("postSeasonSeriesWins");
  EXPECT_EQ(intAttr(won, "DS"), 1);
  EXPECT_EQ(intAttr(won, "LS"), 1);
  EXPECT_EQ(intAttr(won, "WS"), 1);
  // A second club's season after the Databank ends, checked for its World Series win alone.
  EXPECT_EQ(intAttr(seasonOf(*seasonsOf("ATL"), 2021)->FirstChildElement("postSeasonSeriesWins"), "WS"), 1);
}

// The totals code, checked where both sources exist: every club of 2019.
TEST(SeasonDocument, GameLogTotalsAgreeWithTheDatabank) {
  const auto& d = data();
  const int exact[] = {BaseballData::W,   BaseballData::L,   BaseballData::R,   BaseballData::AB,  BaseballData::H,
                       BaseballData::DBL, BaseballData::TPL, BaseballData::HR,  BaseballData::BB,  BaseballData::SO,
                       BaseballData::SB,  BaseballData::CS,  BaseballData::HBP, BaseballData::SF,  BaseballData::RA,
                       BaseballData::ER,  BaseballData::HA,  BaseballData::HRA, BaseballData::BBA, BaseballData::IPouts,
                       BaseballData::SV,  BaseballData::SHO, BaseballData::CG};
  // Errors and double plays are scored again after the games: the logs may differ by a few.
  const int close[] = {BaseballData::E, BaseballData::DP};
  int seasons = 0;
  // Every 2019 season must come from the Databank, so both sources exist for each; the count of 30
  // below checks that none was missed.
  for (int si : d.seasonsOfYear(2019)) {
    const auto& s = d.teamSeasons()[si];
    ASSERT_TRUE(s.fromDatabank);
    auto logs = d.gameLogStats(si);
    for (int st : exact) EXPECT_EQ(logs[st], s.stats[st]) << s.retro << " 2019 " << BaseballData::statName(st);
    for (int st : close) EXPECT_NEAR(logs[st], s.stats[st], 3) << s.retro << " 2019 " << BaseballData::statName(st);
    // Derived rates are compared within a small tolerance rather than exactly.
    EXPECT_NEAR(logs[BaseballData::ERA], s.stats[BaseballData::ERA], 0.006) << s.retro;
    EXPECT_NEAR(logs[BaseballData::FP], s.stats[BaseballData::FP], 0.0006) << s.retro;
    ++seasons;
  }
  EXPECT_EQ(seasons, 30);
}

// Series won, worked out from the post-season game logs, agree with the Databank's series table.
TEST(SeasonDocument, SeriesFromTheGameLogsAgreeWithTheDatabank) {
  const auto& d = data();
  // Keyed by team-season index; OR-ing each game's bits gathers every series a season won, and
  // seasons that never won one read 0 from the map.
  std::map<int, uint8_t> fromGames;
  for (const auto& g : d.games())
    for (int side = 0; side < 2; ++side)
      if (g.seriesWon[side]) fromGames[g.team[side]] |= g.seriesWon[side];
  int checked = 0;
  for (size_t i = 0; i < d.teamSeasons().size(); ++i) {
    const auto& s = d.teamSeasons()[i];
    // Only seasons from 1903 through the last Databank year are compared.
    if (s.year < 1903 || s.year > d.lastDatabankYear()) continue;
    EXPECT_EQ(fromGames[static_cast<int>(i)], s.seriesWon) << s.retro << " " << s.year;
    // Only seasons that won a series are counted, so more than 150 shows the comparison was not
    // all zeros.
    checked += s.seriesWon != 0;
  }
  EXPECT_GT(checked, 150);
}

TEST(SeasonDocument, EveryListedClubHasAWellFormedDocument) {
  const auto& d = data();
  DocumentRenderer r(d, nullptr);
  // Unlisted clubs are skipped. Each listed club must have seasons in strictly rising years, every
  // leagueComparison value between 0 and 1, and a W total.
  for (size_t c = 0; c < d.clubs().size(); ++c) {
    if (!d.clubs()[c].listed) continue;
    auto doc = parse(r.teamSeasons(static_cast<int>(c)));
    const TiXmlElement* root = doc->RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "team");
    auto seasons = children(root->FirstChildElement("seasons"), "season");
    ASSERT_FALSE(seasons.empty()) << d.clubs()[c].code;
    int last = 0;
    for (const TiXmlElement* s : seasons) {
      int year = intAttr(s, "year");
      EXPECT_GT(year, last) << d.clubs()[c].code << ": seasons in year order";
      last = year;
      const TiXmlElement* cmp = s->FirstChildElement("leagueComparison");
      for (const TiXmlAttribute* a = cmp->FirstAttribute(); a; a = a->Next()) {
        EXPECT_GE(a->DoubleValue(), 0.0) << d.clubs()[c].code << " " << year << " " << a->Name();
        EXPECT_LE(a->DoubleValue(), 1.0) << d.clubs()[c].code << " " << year << " " << a->Name();
      }
      EXPECT_NE(s->FirstChildElement("teamStats")->Attribute("W"), nullptr);
    }
  }
}

}  // namespace
