/*
 * Renders a club season's schedule document with DocumentRenderer and checks it as parsed XML. The
 * checks cover the 2004 Red Sox's regular season and playoff series flags, and, for each game, its
 * self-consistency: dates, day names, score against result, and running record. They also cover
 * 1927 ties and the absence of divisions, ranks against the standings file of each day, and which
 * seasons have divisions. One test compares every Databank season's won-lost with the last regular
 * game in the game logs, against a fixed list of seasons where the two differ. scheduleOf and
 * gamesOf feed every test, and weekday recomputes day names independently of the renderer.
 */
#include "DocumentRenderer.h"
#include "ToolsTestSupport.h"

#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace toolstest;

namespace {

// A missing club or season is recorded by the EXPECT, and an empty string is parsed instead of
// calling schedule with -1.
std::unique_ptr<TiXmlDocument> scheduleOf(const char* code, int year) {
  DocumentRenderer r(data(), nullptr);
  int season = data().teamSeason(data().clubIndex(code), year);
  EXPECT_GE(season, 0) << code << year;
  return parse(season >= 0 ? r.schedule(season) : std::string());
}

std::vector<const TiXmlElement*> gamesOf(const TiXmlDocument& doc) {
  return children(doc.RootElement()->FirstChildElement("games"), "game");
}

// Dates are YYYYMMDD: 20041027 gives year 104, month 9 and day 27. Noon keeps a daylight-saving
// shift by mktime from moving the date, and mktime fills tm_wday, here 3.
const char* weekday(int date) {
  std::tm tm{};
  tm.tm_year = date / 10000 - 1900;
  tm.tm_mon = date / 100 % 100 - 1;
  tm.tm_mday = date % 100;
  tm.tm_hour = 12;
  std::mktime(&tm);
  return DocumentRenderer::dayName(tm.tm_wday);
}

TEST(ScheduleDocument, Boston2004EndsWithTheWorldSeries) {
  auto doc = scheduleOf("BOS", 2004);
  const TiXmlElement* games = doc->RootElement()->FirstChildElement("games");
  EXPECT_EQ(intAttr(games, "year"), 2004);
  EXPECT_EQ(attr(games, "league"), "AL");
  EXPECT_EQ(attr(games, "division"), "E");
  auto list = gamesOf(*doc);
  int regular = 0;
  std::vector<std::string> flags;
  // A regular game whose index equals the count so far proves that every regular game comes before
  // any playoff game.
  for (size_t i = 0; i < list.size(); ++i) {
    bool playoff = intAttr(list[i], "playoffgame") != 0;
    if (!playoff) {
      EXPECT_EQ(regular, static_cast<int>(i)) << "regular-season games come first";
      ++regular;
    }
    if (list[i]->Attribute("playoffSeriesWin")) flags.push_back(attr(list[i], "playoffSeriesWin"));
  }
  EXPECT_EQ(regular, 162);
  // 162 + 14 = 176 games in all.
  EXPECT_EQ(list.size(), 162u + 3 + 7 + 4);  // ALDS sweep, the seven-game ALCS, the World Series sweep
  // results on each game carry the running record, so the last regular game holds the season's
  // final won-lost.
  const TiXmlElement* lastRegular = list[regular - 1]->FirstChildElement("results");
  EXPECT_EQ(intAttr(lastRegular, "wins"), 98);
  EXPECT_EQ(intAttr(lastRegular, "losses"), 64);
  EXPECT_EQ(flags, (std::vector<std::string>{"DS", "LS", "WS"}));
  const TiXmlElement* last = list.back();
  EXPECT_EQ(attr(last, "playoffSeriesWin"), "WS");
  EXPECT_EQ(attr(last, "id"), "SLN200410270");
  EXPECT_EQ(attr(last->FirstChildElement("opponentinfo"), "opponentid"), "SLN");
  EXPECT_EQ(attr(last->FirstChildElement("results"), "result"), "W");
}

TEST(ScheduleDocument, EveryGameIsConsistentWithItself) {
  const std::pair<const char*, int> seasons[] = {{"NYA", 1927}, {"BOS", 2004}, {"TEX", 2023}, {"BRO", 1955}};
  for (auto& season : seasons) {
    auto doc = scheduleOf(season.first, season.second);
    int w = 0, l = 0, lastDate = 0;
    bool playoffs = false;
    for (const TiXmlElement* g : gamesOf(*doc)) {
      std::string where = std::string(season.first) + " " + attr(g, "id");
      int date = intAttr(g, "date");
      bool playoff = intAttr(g, "playoffgame") != 0;
      // Once a playoff game has been seen, no regular game may follow.
      EXPECT_FALSE(playoffs && !playoff) << where;
      // The date order is checked within the regular season and then again within the playoffs
      // from zero.
      if (playoff && !playoffs) lastDate = 0;
      playoffs = playoffs || playoff;
      EXPECT_GE(date, lastDate) << where << ": in date order";
      lastDate = date;
      EXPECT_EQ(intAttr(g, "month"), date / 100 % 100) << where;
      EXPECT_EQ(attr(g, "monthtext"), DocumentRenderer::monthName(date / 100 % 100)) << where;
      EXPECT_EQ(attr(g, "daytext"), std::to_string(date % 100)) << where;
      EXPECT_EQ(attr(g, "dayofweek"), weekday(date)) << where;
      EXPECT_GE(data().gameIndex(attr(g, "id")), 0) << where << ": the id names a game document";
      EXPECT_FALSE(attr(g, "parkname").empty()) << where;
      const TiXmlElement* r = g->FirstChildElement("results");
      // The club's score is picked by homeaway: at home, 5-3 is mine 5 and theirs 3, so the result
      // must be W.
      int mine = attr(g, "homeaway") == "home" ? intAttr(r, "homescore") : intAttr(r, "awayscore");
      int theirs = attr(g, "homeaway") == "home" ? intAttr(r, "awayscore") : intAttr(r, "homescore");
      std::string result = attr(r, "result");
      EXPECT_EQ(result, mine > theirs ? "W" : mine < theirs ? "L" : "T") << where;
      // Running wins and losses count only regular games; a tie adds to neither.
      if (!playoff) {
        w += result == "W";
        l += result == "L";
        EXPECT_EQ(intAttr(r, "wins"), w) << where;
        EXPECT_EQ(intAttr(r, "losses"), l) << where;
      }
      const TiXmlElement* opp = g->FirstChildElement("opponentinfo");
      EXPECT_GE(data().clubIndex(attr(opp, "opponentid")), 0) << where;
    }
  }
}

TEST(ScheduleDocument, The1927YankeesPlayed155GamesWithOneTie) {
  auto doc = scheduleOf("NYA", 1927);
  int regular = 0, ties = 0;
  for (const TiXmlElement* g : gamesOf(*doc)) {
    if (intAttr(g, "playoffgame")) continue;
    ++regular;
    ties += attr(g->FirstChildElement("results"), "result") == "T";
    EXPECT_EQ(g->FirstChildElement("results")->Attribute("divisionrank"), nullptr) << "no divisions in 1927";
  }
  EXPECT_EQ(regular, 155);
  EXPECT_EQ(ties, 1);
  EXPECT_EQ(doc->RootElement()->FirstChildElement("games")->Attribute("division"), nullptr);
}

// The rank a schedule shows after each game is the club's rank in the standings file of that day.
TEST(ScheduleDocument, DailyRanksAgreeWithTheStandingsFiles) {
  const std::pair<const char*, int> seasons[] = {{"NYA", 1927}, {"BOS", 2004}, {"HOU", 2023}, {"NYN", 1969}};
  for (auto& season : seasons) {
    auto doc = scheduleOf(season.first, season.second);
    const TiXmlElement* gamesEl = doc->RootElement()->FirstChildElement("games");
    std::string league = attr(gamesEl, "league"), division = attr(gamesEl, "division");
    // One standings file per year; each day element is indexed by its date.
    auto standings = parseFile(standingsDir() + "/" + std::to_string(season.second) + ".xml");
    std::map<int, const TiXmlElement*> days;
    for (const TiXmlElement* d : children(standings->RootElement()->FirstChildElement("standings"), "day"))
      days[intAttr(d, "date")] = d;
    // The club's team element under the day's league element and then under the named list (the
    // league table or a division code); null when the club is not listed there.
    auto entry = [&](const TiXmlElement* day, const std::string& list) -> const TiXmlElement* {
      const TiXmlElement* lg = day->FirstChildElement(league.c_str());
      const TiXmlElement* l = lg ? lg->FirstChildElement(list.c_str()) : nullptr;
      for (const TiXmlElement* t : children(l, "team"))
        if (attr(t, "id") == season.first) return t;
      return nullptr;
    };
    auto games = gamesOf(*doc);
    int checked = 0;
    for (size_t i = 0; i < games.size(); ++i) {
      const TiXmlElement* g = games[i];
      // Playoff games all come last, so the first one ends the regular season.
      if (intAttr(g, "playoffgame")) break;
      std::string where = std::string(season.first) + " " + attr(g, "id");
      int date = intAttr(g, "date");
      ASSERT_TRUE(days.count(date)) << where << ": the standings have that day";
      const TiXmlElement* r = g->FirstChildElement("results");
      const TiXmlElement* inLeague = entry(days[date], "league");
      ASSERT_NE(inLeague, nullptr) << where;
      EXPECT_EQ(intAttr(r, "leaguerank"), intAttr(inLeague, "rank")) << where;
      if (!division.empty()) {
        const TiXmlElement* inDivision = entry(days[date], division);
        ASSERT_NE(inDivision, nullptr) << where;
        EXPECT_EQ(intAttr(r, "divisionrank"), intAttr(inDivision, "rank")) << where;
      }
      // Ranks are compared after every game. Wins and losses are compared only after a club's last
      // game of a day, because the day's standings count every game that day: after the first game
      // of a doubleheader the record would be one game behind.
      bool lastOfDay = i + 1 == games.size() || intAttr(games[i + 1], "date") != date;
      if (lastOfDay) {
        EXPECT_EQ(intAttr(r, "wins"), intAttr(inLeague, "wins")) << where;
        EXPECT_EQ(intAttr(r, "losses"), intAttr(inLeague, "losses")) << where;
      }
      ++checked;
    }
    // More than 150 shows that most of the season was actually compared.
    EXPECT_GT(checked, 150) << season.first;
  }
}

TEST(ScheduleDocument, DivisionsBeginIn1969) {
  auto before = scheduleOf("NYN", 1968);
  EXPECT_EQ(before->RootElement()->FirstChildElement("games")->Attribute("division"), nullptr);
  auto after = scheduleOf("NYN", 1969);
  EXPECT_EQ(attr(after->RootElement()->FirstChildElement("games"), "division"), "E");
  auto central = scheduleOf("CLE", 1994);
  EXPECT_EQ(attr(central->RootElement()->FirstChildElement("games"), "division"), "C");
  // The Astros moved to the American League West in 2013.
  auto astros = scheduleOf("HOU", 2013);
  EXPECT_EQ(attr(astros->RootElement()->FirstChildElement("games"), "league"), "AL");
  EXPECT_EQ(attr(astros->RootElement()->FirstChildElement("games"), "division"), "W");
}

}  // namespace

namespace {

// The seasons document's won-lost (the Databank's) and the schedule's last record (the game logs') agree for
// every season but these, where the two sources count different games; both are shown as their source has
// them, and this list is what the README explains.
TEST(ScheduleDocument, DatabankAndGameLogRecordsDifferOnlyForTheKnownSeasons) {
  // Each key is the year and the club's code, as built below.
  const std::set<std::string> known = {"1872 BL1", "1872 BR1", "1872 BR2", "1872 MID", "1872 NY2",
                                       "1872 WS4", "1890 BR4", "1890 SL4", "1901 CLE", "1901 WS1",
                                       "1902 CHN", "1902 NY1", "1909 CIN", "1909 PIT"};
  const auto& d = data();
  std::set<std::string> differing;
  for (const auto& s : d.teamSeasons()) {
    // Seasons with no regular games are skipped, since regularGames - 1 would index before the
    // first game.
    if (!s.fromDatabank || s.regularGames == 0) continue;
    const auto& last = d.games()[s.games[s.regularGames - 1]];
    // The pointer difference is this season's index in teamSeasons, compared with the game's
    // second team to choose which side's record to read.
    int side = last.team[1] == &s - &d.teamSeasons()[0] ? 1 : 0;
    if (last.wins[side] != s.stats[BaseballData::W] || last.losses[side] != s.stats[BaseballData::L]) {
      std::string key = std::to_string(s.year) + " " + s.retro;
      differing.insert(key);
      // Every difference is printed with both records, so a failure shows the numbers.
      std::printf("%s: Databank %.0f-%.0f, game logs %d-%d\n", key.c_str(), s.stats[BaseballData::W],
                  s.stats[BaseballData::L], last.wins[side], last.losses[side]);
    }
  }
  EXPECT_EQ(differing, known);
}

}  // namespace
