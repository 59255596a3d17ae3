/*
 * Checks that the loaded data assigns team seasons to clubs as the club table says. A season that
 * a table range covers belongs to that range's identity club, which is listed; any other season
 * forms an unlisted club under its own retro code. The Databank's Teams.csv, read from the test
 * cache, is checked against the table's databank codes and supplies the names of seasons the table
 * does not name. Fixed cases check the names that seasons and clubs carry.
 */
#include "ClubTable.h"
#include "CsvReader.h"
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using toolstest::data;

namespace {

// One row of Teams.csv, keeping only the columns the tests compare.
struct DatabankRow {
  std::string teamID, retro, name;
  int year;
};

std::vector<DatabankRow> databankRows() {
  std::string text, error;
  EXPECT_TRUE(CsvReader::readFile(toolstest::cacheDir() + "/lahman/Teams.csv", text, &error)) << error;
  CsvReader reader(text);
  std::vector<std::string_view> f;
  // The first row is the header: col maps each column name to its position, so the fields below
  // are found by name whatever the column order.
  reader.next(f);
  std::map<std::string, size_t> col;
  for (size_t i = 0; i < f.size(); ++i) col[std::string(f[i])] = i;
  std::vector<DatabankRow> rows;
  while (reader.next(f))
    rows.push_back({std::string(f[col["teamID"]]), std::string(f[col["teamIDretro"]]), std::string(f[col["name"]]),
                    std::stoi(std::string(f[col["yearID"]]))});
  return rows;
}

// perClubYear counts seasons per (club, year) pair, so a club with two seasons in one year fails
// below. The lookup teamSeason(club, year) must also give back the season's own index i.
TEST(ClubMapping, EveryTeamSeasonBelongsToExactlyOneClub) {
  const auto& d = data();
  const ClubTable& table = d.clubTable();
  std::map<std::pair<int, int>, int> perClubYear;
  for (size_t i = 0; i < d.teamSeasons().size(); ++i) {
    const auto& s = d.teamSeasons()[i];
    ASSERT_GE(s.club, 0) << s.retro << " " << s.year;
    const auto& club = d.clubs()[s.club];
    ++perClubYear[{s.club, s.year}];
    // Null when no range of the table covers this retro code in this year; that is the case of a
    // club of its own.
    const ClubTable::CodeRange* range = table.rangeFor(s.retro, s.year);
    if (range) {
      EXPECT_EQ(club.code, range->identity) << s.retro << " " << s.year;
      EXPECT_TRUE(club.listed);
    } else {
      // A club of its own: its code must not be one the team list uses for another club.
      EXPECT_EQ(club.code, s.retro);
      EXPECT_EQ(table.find(s.retro), nullptr)
          << s.retro << " " << s.year << " is a team-list code but no range of the table covers that season";
      EXPECT_FALSE(club.listed);
    }
    EXPECT_EQ(d.teamSeason(s.club, s.year), static_cast<int>(i));
  }
  for (auto& e : perClubYear)
    EXPECT_EQ(e.second, 1) << d.clubs()[e.first.first].code << " has two team seasons in " << e.first.second;
}

TEST(ClubMapping, DatabankCodesAndNamesAgreeWithTheTable) {
  const auto& d = data();
  const ClubTable& table = d.clubTable();
  for (const DatabankRow& row : databankRows()) {
    const ClubTable::CodeRange* range = table.rangeFor(row.retro, row.year);
    // Seasons outside every range are checked by the previous test alone.
    if (!range) continue;
    EXPECT_EQ(range->databank, row.teamID) << row.retro << " " << row.year;
    // Every listed season's name comes from the Databank, unless the table names it.
    int club = d.clubIndex(range->identity);
    int season = d.teamSeason(club, row.year);
    ASSERT_GE(season, 0) << row.retro << " " << row.year;
    const auto& s = d.teamSeasons()[season];
    // A range that carries its own nickname overrides the Databank's name, so only unnamed ranges
    // are compared with the row.
    if (range->nickname.empty()) {
      EXPECT_EQ(s.location + " " + s.nickname, row.name) << row.retro << " " << row.year;
    }
  }
}

// Each club has several years to check that a season's name follows its year, not the club's
// latest name: NYA is the Highlanders in 1905 and the Yankees in 1927.
TEST(ClubMapping, SeasonsCarryTheNamesOfTheirEra) {
  struct {
    const char* club;
    int year;
    const char* location;
    const char* nickname;
  } cases[] = {
      {"NYA", 1905, "New York", "Highlanders"}, {"NYA", 1927, "New York", "Yankees"},
      {"FLO", 1997, "Florida", "Marlins"},      {"FLO", 2012, "Miami", "Marlins"},
      {"LAA", 1962, "Los Angeles", "Angels"},   {"LAA", 2005, "Los Angeles", "Angels of Anaheim"},
      {"LAA", 2016, "Los Angeles", "Angels"},   {"ANA", 2002, "Anaheim", "Angels"},
      {"CAL", 1980, "California", "Angels"},    {"CLE", 1910, "Cleveland", "Naps"},
      {"CLE", 2021, "Cleveland", "Indians"},    {"CLE", 2022, "Cleveland", "Guardians"},
      {"TBA", 2007, "Tampa Bay", "Devil Rays"}, {"TBA", 2023, "Tampa Bay", "Rays"},
      {"HOC", 1963, "Houston", "Colt .45's"},   {"PIT", 1888, "Pittsburgh", "Alleghenys"},
      {"BRO", 1920, "Brooklyn", "Robins"},      {"BSN", 1938, "Boston", "Bees"},
      {"SLN", 1899, "St. Louis", "Perfectos"},  {"MIL", 2024, "Milwaukee", "Brewers"},
      {"SLF", 1915, "St. Louis", "Terriers"},   {"BRP", 1890, "Brooklyn", "Ward's Wonders"},
  };
  const auto& d = data();
  for (auto& c : cases) {
    int club = d.clubIndex(c.club);
    ASSERT_GE(club, 0) << c.club;
    int s = d.teamSeason(club, c.year);
    ASSERT_GE(s, 0) << c.club << " " << c.year;
    EXPECT_EQ(d.teamSeasons()[s].location, c.location) << c.club << " " << c.year;
    EXPECT_EQ(d.teamSeasons()[s].nickname, c.nickname) << c.club << " " << c.year;
  }
  // A club outside the team list keeps the name of its day.
  int pro = d.clubIndex("PRO");
  ASSERT_GE(pro, 0);
  EXPECT_EQ(d.teamSeasons()[d.teamSeason(pro, 1884)].location + " " + d.teamSeasons()[d.teamSeason(pro, 1884)].nickname,
            "Providence Grays");
}

// A club of one name spells it the same in its info (the team list, single games) and in every season and
// opponent name, which come from the Databank.
TEST(ClubMapping, AClubOfOneNameSpellsItOneWay) {
  const auto& d = data();
  // For each club here, every season's nickname must equal the club's nickname.
  for (const char* code : {"HOC", "KC1", "SEA", "ARI", "TOR"}) {
    int club = d.clubIndex(code);
    ASSERT_GE(club, 0) << code;
    for (int s : d.clubs()[club].seasons)
      EXPECT_EQ(d.teamSeasons()[s].nickname, d.clubs()[club].nickname) << code << " " << d.teamSeasons()[s].year;
  }
}

}  // namespace
