/*
 * Tests that DocumentRenderer turns one game of the cached data into a gamedata XML document. The
 * document holds a header with date, runs and club info, a finalstats box score per side, and a
 * playbyplay section only when an event file covers the game. A single PlayByPlay built from the
 * cache directory and record is shared by every renderer here, and gameDoc maps a game id to its
 * index before rendering and parsing. The last test uses only the renderer's filed() answer,
 * checking that each game's expected event-file stem exists in the record's file list for its year
 * and kind.
 */
#include "DataCache.h"
#include "DocumentRenderer.h"
#include "PlayByPlay.h"
#include "ToolsTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <gtest/gtest.h>

using namespace toolstest;

namespace {

// The function-local static builds the PlayByPlay once, on first use, and every test in the file
// then shares it instead of rereading the cache.
PlayByPlay& events() {
  static PlayByPlay pbp(cacheDir(), cacheRecord());
  return pbp;
}

// An unknown id records a failed expectation and parses an empty string instead of passing a
// negative index to game(), so callers still receive a document object.
std::unique_ptr<TiXmlDocument> gameDoc(const std::string& id) {
  int g = data().gameIndex(id);
  EXPECT_GE(g, 0) << id;
  DocumentRenderer r(data(), &events());
  return parse(g >= 0 ? r.game(g) : std::string());
}

// Each lookup step falls back to nullptr, so a missing finalstats, side or list element gives an
// empty vector rather than a crash; ids keep document order.
std::vector<std::string> playerIds(const TiXmlElement* finalstats, const char* side, const char* list) {
  std::vector<std::string> ids;
  const TiXmlElement* s = finalstats ? finalstats->FirstChildElement(side) : nullptr;
  for (const TiXmlElement* p : children(s ? s->FirstChildElement(list) : nullptr, "player"))
    ids.push_back(attr(p, "id"));
  return ids;
}

// 1925 has no event files: the game log's header, score and starting line-ups, and no innings.
TEST(SingleGameDocument, GameWithoutEventFileCarriesTheGameLogLineUps) {
  // The Yankees' first home game of 1925.
  int index = -1;
  // Keeps the first 1925 regular-season game, in the order the data gives, whose id begins with
  // "NYA"; the header checks below expect that club as the home side.
  for (int g : data().regularGamesOfYear(1925))
    if (data().games()[g].id(data()).compare(0, 3, "NYA") == 0) {
      index = g;
      break;
    }
  ASSERT_GE(index, 0);
  const auto& game = data().games()[index];
  auto doc = gameDoc(game.id(data()));
  const TiXmlElement* root = doc->RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Value(), "gamedata");
  const TiXmlElement* header = root->FirstChildElement("game");
  EXPECT_EQ(attr(header, "year"), "1925");
  // date packs YYYYMMDD, so a value such as 19250415 gives month 15 % 100... rather 19250415 / 100
  // % 100 = 4 and 19250415 % 100 = 15.
  EXPECT_EQ(attr(header, "monthtext"), DocumentRenderer::monthName(game.date / 100 % 100));
  EXPECT_EQ(attr(header, "daytext"), std::to_string(game.date % 100));
  const TiXmlElement* home = header->FirstChildElement("home");
  const TiXmlElement* away = header->FirstChildElement("away");
  // runs is indexed by side, 0 for away and 1 for home, the same indexing startingPitcher uses
  // below.
  EXPECT_EQ(intAttr(home, "runs"), game.runs[1]);
  EXPECT_EQ(intAttr(away, "runs"), game.runs[0]);
  const TiXmlElement* info = home->FirstChildElement("info");
  EXPECT_EQ(attr(info, "teamID"), "NYA");
  EXPECT_EQ(attr(info, "name"), "Yankees");
  EXPECT_EQ(attr(info, "primaryColorHex"), "0x0C2340");
  EXPECT_EQ(attr(info, "primaryColorName"), "Navy");
  EXPECT_FALSE(attr(info, "secondaryColorName").empty());
  EXPECT_FALSE(attr(away->FirstChildElement("info"), "primaryColorHex").empty());

  const TiXmlElement* stats = root->FirstChildElement("finalstats");
  ASSERT_NE(stats, nullptr);
  for (const char* side : {"home", "away"}) {
    // With no event file only the game log's line-ups are known: nine batters and the single
    // starting pitcher for each side.
    EXPECT_EQ(playerIds(stats, side, "batting").size(), 9u) << side;
    EXPECT_EQ(playerIds(stats, side, "pitching").size(), 1u) << side;
  }
  int sideHome = 1;
  EXPECT_EQ(playerIds(stats, "home", "pitching")[0], data().players()[game.startingPitcher[sideHome]].id);
  EXPECT_EQ(root->FirstChildElement("playbyplay"), nullptr);
}

TEST(SingleGameDocument, GameWithEventFileCarriesThePlayByPlay) {
  auto doc = gameDoc("NYA195510040");  // World Series game 7: Brooklyn 2, New York 0
  const TiXmlElement* root = doc->RootElement();
  ASSERT_NE(root, nullptr);
  const TiXmlElement* header = root->FirstChildElement("game");
  EXPECT_EQ(intAttr(header->FirstChildElement("home"), "runs"), 0);
  EXPECT_EQ(intAttr(header->FirstChildElement("away"), "runs"), 2);
  EXPECT_EQ(attr(header->FirstChildElement("away")->FirstChildElement("info"), "teamID"), "BRO");
  EXPECT_EQ(attr(header->FirstChildElement("home")->FirstChildElement("info"), "teamID"), "NYA");
  const TiXmlElement* pbp = root->FirstChildElement("playbyplay");
  ASSERT_NE(pbp, nullptr);
  auto innings = children(pbp, "inning");
  ASSERT_EQ(innings.size(), 9u);
  // The losing home side bats in the ninth; the final score stands after its last play.
  ASSERT_NE(innings.back()->FirstChildElement("home"), nullptr);
  // The last event of the home half of the ninth carries the final score.
  auto last = children(innings.back()->FirstChildElement("home"), "event").back();
  EXPECT_EQ(intAttr(last->FirstChildElement("score"), "awayscore"), 2);
  EXPECT_EQ(intAttr(last->FirstChildElement("score"), "homescore"), 0);
  // The box score lists who appeared, not just the starters: Amoros came on in the sixth.
  auto batters = playerIds(root->FirstChildElement("finalstats"), "away", "batting");
  EXPECT_NE(std::find(batters.begin(), batters.end(), "amors101"), batters.end());
  // More than nine away batters shows that substitutes from the play-by-play are added to the
  // starters.
  EXPECT_GT(batters.size(), 9u);
}

TEST(SingleGameDocument, EveryGameOfASeasonHasADocumentNamingItsClubs) {
  const auto& d = data();
  int season = d.teamSeason(d.clubIndex("BRO"), 1955);
  ASSERT_GE(season, 0);
  DocumentRenderer r(d, &events());
  // Renders every game of Brooklyn's 1955 season and requires Brooklyn on one side of each header,
  // with the home runs matching the game log.
  for (int g : d.teamSeasons()[season].games) {
    const auto& game = d.games()[g];
    auto doc = parse(r.game(g));
    const TiXmlElement* header = doc->RootElement()->FirstChildElement("game");
    std::string away = attr(header->FirstChildElement("away")->FirstChildElement("info"), "teamID");
    std::string home = attr(header->FirstChildElement("home")->FirstChildElement("info"), "teamID");
    EXPECT_TRUE(away == "BRO" || home == "BRO") << game.id(d);
    EXPECT_EQ(intAttr(header->FirstChildElement("home"), "runs"), game.runs[1]) << game.id(d);
  }
}

// Every game of a season whose record lists event files of its kind (regular season, post-season) finds its own
// file there: none of the intact data's games is refused for a file the record lacks.
TEST(SingleGameDocument, EveryGameFindsItsEventFileInTheRecordWhereItsSeasonHasThem) {
  // Key is (year, name ends in ".EVE"); value is the file names, with the folder prefix dropped.
  std::map<std::pair<int, bool>, std::vector<std::string>> files;  // (year, post-season): names in its folder
  const auto record = cacheRecord()->current();
  for (const auto& [rel, line] : record->files) {
    // Skips paths outside events/ and any entry for which InputRecord::feedsOf returns "-".
    if (rel.compare(0, 7, "events/") != 0 || InputRecord::feedsOf(rel, {}) == "-") continue;
    // Dropping 12 characters removes "events/", the four-digit year and its slash, so
    // "events/1955/X.EVN" leaves "X.EVN".
    const std::string name = rel.substr(12);
    // Roster files and names too short to carry a four-character extension are left out.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ROS") == 0) continue;
    files[{std::atoi(rel.substr(7, 4).c_str()), name.compare(name.size() - 4, 4, ".EVE") == 0}].push_back(name);
  }
  ASSERT_GT(files.size(), 150u) << "the record lists too few seasons' event files";
  // No PlayByPlay is given because only filed(), the expected file stem and kind, is needed.
  DocumentRenderer r(data(), nullptr);
  size_t checked = 0;
  for (int g = 0; g < static_cast<int>(data().games().size()); ++g) {
    const PlayByPlay::Filed filed = r.filed(g);
    // Games whose year and kind have no listed files are skipped rather than failed.
    auto season = files.find({data().games()[g].date / 10000, filed.postSeason});
    if (season == files.end()) continue;
    ++checked;
    // filed.name is a stem, so any listed name that starts with it counts as found.
    const bool found = std::any_of(season->second.begin(), season->second.end(), [&](const std::string& name) {
      return name.compare(0, filed.name.size(), filed.name) == 0;
    });
    EXPECT_TRUE(found) << data().games()[g].id(data()) << ": no event file " << filed.name << "*";
  }
  // The lower bound stops the test passing vacuously if almost every game were skipped.
  EXPECT_GT(checked, 80000u);
}

}  // namespace
