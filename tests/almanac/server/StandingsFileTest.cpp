/*
 * Tests the per-season standings XML files in standingsDir. Helpers walk root, standings, day,
 * league and division, returning nullptr at any missing step so children() on an absent element
 * yields an empty list rather than crashing. One test checks that a file exists for every year
 * from 1871 to 2024 and checks the structure and rank rules of chosen years. The others check
 * final-day leaders, one 1995 day recounted from the game log, and the division layout around 1969
 * and 1994.
 */
#include "ToolsTestSupport.h"

#include "CsvReader.h"
#include "GameLogField.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace toolstest;

namespace {

// The root is null when parsing failed, which is passed on as nullptr.
const TiXmlElement* standingsOf(const TiXmlDocument& doc) {
  return doc.RootElement() ? doc.RootElement()->FirstChildElement("standings") : nullptr;
}

// Returns the first day whose date attribute equals the YYYYMMDD value, or nullptr when no day
// matches.
const TiXmlElement* dayOf(const TiXmlDocument& doc, int date) {
  for (const TiXmlElement* d : children(standingsOf(doc), "day"))
    if (intAttr(d, "date") == date) return d;
  return nullptr;
}

const TiXmlElement* lastDay(const TiXmlDocument& doc) {
  auto days = children(standingsOf(doc), "day");
  return days.empty() ? nullptr : days.back();
}

// division names a child of the league element, either a division such as "E" or "league" for the
// whole-league table.
const TiXmlElement* list(const TiXmlElement* day, const char* league, const char* division) {
  const TiXmlElement* lg = day ? day->FirstChildElement(league) : nullptr;
  return lg ? lg->FirstChildElement(division) : nullptr;
}

TEST(StandingsFile, OneFilePerSeasonListingEveryClubEveryDay) {
  for (int year = 1871; year <= 2024; ++year) {
    // Only checks that each year's file can be opened; contents are read in the next loop.
    FILE* f = std::fopen((standingsDir() + "/" + std::to_string(year) + ".xml").c_str(), "rb");
    EXPECT_NE(f, nullptr) << year;
    if (f) std::fclose(f);
  }
  // Read in full: the first season, the years of three or four leagues, the last season before and the
  // first with divisions, the split season, the strike, the short season and the newest.
  for (int year : {1871, 1884, 1890, 1914, 1968, 1969, 1981, 1994, 2020, 2024}) {
    auto doc = parseFile(standingsDir() + "/" + std::to_string(year) + ".xml");
    ASSERT_NE(doc->RootElement(), nullptr) << year;
    EXPECT_STREQ(doc->RootElement()->Value(), "zephlin") << year;
    const TiXmlElement* st = standingsOf(*doc);
    ASSERT_NE(st, nullptr) << year;
    // divisionsAvailable must be 1 from 1969 on and 0 before.
    EXPECT_EQ(intAttr(st, "divisionsAvailable"), year >= 1969 ? 1 : 0) << year;
    auto days = children(st, "day");
    ASSERT_FALSE(days.empty()) << year;
    // Every day lists every club of the season once, ranked from 1; clubs level share a rank and the next
    // club's rank counts them all (1, 1, 3).
    size_t clubs = 0;
    int lastDate = 0;
    for (const TiXmlElement* day : days) {
      // Days must run in strictly increasing date order, and each date's year (date / 10000) must
      // be the file's year.
      EXPECT_GT(intAttr(day, "date"), lastDate) << year;
      lastDate = intAttr(day, "date");
      EXPECT_EQ(lastDate / 10000, year);
      size_t n = 0;
      // Each child of a day is one league, whose "league" child lists all its clubs once, so n
      // counts every club of the day.
      for (const TiXmlElement* lg = day->FirstChildElement(); lg; lg = lg->NextSiblingElement()) {
        auto teams = children(lg->FirstChildElement("league"), "team");
        n += teams.size();
        int prev = 0;
        for (size_t i = 0; i < teams.size(); ++i) {
          int rank = intAttr(teams[i], "rank");
          // For example, 1, 1, 3 passes, while 1, 1, 2 fails because the third club (i = 2) must
          // repeat 1 or be 3.
          EXPECT_TRUE(i == 0 ? rank == 1 : rank == prev || rank == static_cast<int>(i) + 1)
              << year << " " << lastDate << " " << attr(teams[i], "id") << " rank " << rank << " after " << prev;
          prev = rank;
        }
      }
      // The first day's club count becomes the reference that every later day must equal.
      if (!clubs) clubs = n;
      EXPECT_EQ(n, clubs) << year << " " << lastDate;
    }
  }
}

// One expected rank-1 entry of a final day; wins and losses apply to every club in the set.
struct Leader {
  const char* league;
  const char* division;
  std::set<std::string> clubs;  // rank 1 (more than one when level)
  int wins, losses;
};

// Only the last day of the file is read; collecting rank-1 ids into a set means a tie must name
// all tied clubs and no others.
void expectLeaders(int year, const std::vector<Leader>& leaders) {
  auto doc = parseFile(standingsDir() + "/" + std::to_string(year) + ".xml");
  const TiXmlElement* day = lastDay(*doc);
  for (const Leader& l : leaders) {
    std::set<std::string> first;
    for (const TiXmlElement* t : children(list(day, l.league, l.division), "team"))
      if (intAttr(t, "rank") == 1) {
        first.insert(attr(t, "id"));
        EXPECT_EQ(intAttr(t, "wins"), l.wins) << year << " " << l.league << " " << l.division;
        EXPECT_EQ(intAttr(t, "losses"), l.losses) << year << " " << l.league << " " << l.division;
      }
    EXPECT_EQ(first, l.clubs) << year << " " << l.league << " " << l.division;
  }
}

TEST(StandingsFile, FinalDaysOf1995And2023) {
  // 1995 ends with the Mariners' tie-breaker win over the Angels on October 2.
  expectLeaders(1995, {{"AL", "E", {"BOS"}, 86, 58},
                       {"AL", "C", {"CLE"}, 100, 44},
                       {"AL", "W", {"SEA"}, 79, 66},
                       {"NL", "E", {"ATL"}, 90, 54},
                       {"NL", "C", {"CIN"}, 85, 59},
                       {"NL", "W", {"LAN"}, 78, 66}});
  // In 2023 the Astros and Rangers finished level at 90-72.
  expectLeaders(2023, {{"AL", "E", {"BAL"}, 101, 61},
                       {"AL", "C", {"MIN"}, 87, 75},
                       {"AL", "W", {"HOU", "TEX"}, 90, 72},
                       {"NL", "E", {"ATL"}, 104, 58},
                       {"NL", "C", {"MIL"}, 92, 70},
                       {"NL", "W", {"LAN"}, 100, 62},
                       {"NL", "league", {"ATL"}, 104, 58}});
}

// The standings of 1 August 1995, recounted here straight from the game log.
TEST(StandingsFile, ADayOf1995MatchesTheGameLog) {
  const int date = 19950801;
  std::string text, error;
  ASSERT_TRUE(CsvReader::readFile(cacheDir() + "/gamelog/GL1995.TXT", text, &error)) << error;
  std::map<std::string, std::pair<int, int>> record;
  CsvReader reader(text);
  std::vector<std::string_view> f;
  while (reader.next(f)) {
    // Dates compare as YYYYMMDD integers, so every game played up to and including 1 August is
    // counted.
    if (std::stoi(std::string(f[GameLogField::Date])) > date) continue;
    int vs = std::stoi(std::string(f[GameLogField::Score[0]])), hs = std::stoi(std::string(f[GameLogField::Score[1]]));
    std::string v(f[GameLogField::Team[0]]), h(f[GameLogField::Team[1]]);
    // A tied game adds to neither club's wins nor losses.
    if (vs > hs) ++record[v].first, ++record[h].second;
    if (hs > vs) ++record[h].first, ++record[v].second;
  }
  auto doc = parseFile(standingsDir() + "/1995.xml");
  const TiXmlElement* day = dayOf(*doc, date);
  ASSERT_NE(day, nullptr);
  int teams = 0;
  for (const char* league : {"AL", "NL"})
    for (const char* division : {"E", "C", "W"}) {
      auto entries = children(list(day, league, division), "team");
      ASSERT_FALSE(entries.empty()) << league << division;
      double best = 0;
      for (const TiXmlElement* t : entries) {
        auto r = record[attr(t, "id")];
        EXPECT_EQ(intAttr(t, "wins"), r.first) << attr(t, "id");
        EXPECT_EQ(intAttr(t, "losses"), r.second) << attr(t, "id");
        // best is the highest winning fraction in the division; rank 1 must go to exactly the
        // clubs equal to it, so level clubs share the lead.
        best = std::max(best, double(r.first) / (r.first + r.second));
        ++teams;
      }
      for (const TiXmlElement* t : entries) {
        auto r = record[attr(t, "id")];
        bool leads = double(r.first) / (r.first + r.second) == best;
        EXPECT_EQ(intAttr(t, "rank") == 1, leads) << league << division << " " << attr(t, "id");
      }
    }
  // All six divisions together must hold 28 clubs.
  EXPECT_EQ(teams, 28);
}

TEST(StandingsFile, DivisionsOf1969And1994) {
  struct {
    int year;
    std::vector<const char*> divisions;
    // 1968 expects no divisions at all, only the whole-league list.
    std::vector<size_t> sizes;  // per division, both leagues alike
  } cases[] = {
      {1968, {}, {}},
      {1969, {"E", "W"}, {6, 6}},
      {1993, {"E", "W"}, {7, 7}},
      {1994, {"E", "C", "W"}, {5, 5, 4}},
  };
  for (auto& c : cases) {
    auto doc = parseFile(standingsDir() + "/" + std::to_string(c.year) + ".xml");
    const TiXmlElement* day = lastDay(*doc);
    for (const char* league : {"AL", "NL"}) {
      const TiXmlElement* lg = day->FirstChildElement(league);
      ASSERT_NE(lg, nullptr) << c.year << league;
      std::vector<std::string> found;
      // Every child other than "league" is taken as a division, and their names must match the
      // expected ones in order.
      for (const TiXmlElement* e = lg->FirstChildElement(); e; e = e->NextSiblingElement())
        if (std::string(e->Value()) != "league") found.push_back(e->Value());
      EXPECT_EQ(found, std::vector<std::string>(c.divisions.begin(), c.divisions.end())) << c.year << league;
      for (size_t i = 0; i < c.divisions.size(); ++i)
        EXPECT_EQ(children(lg->FirstChildElement(c.divisions[i]), "team").size(), c.sizes[i])
            << c.year << league << c.divisions[i];
    }
  }
  // The 1994 season stopped on 11 August.
  auto strike = parseFile(standingsDir() + "/1994.xml");
  EXPECT_EQ(intAttr(lastDay(*strike), "date"), 19940811);
}

}  // namespace
