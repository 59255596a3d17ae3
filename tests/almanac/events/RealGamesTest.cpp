// Real games of the public event files, checked as a fan would: final scores, famous plays, whole seasons
// against the game logs.
#include "EventArchive.h"
#include "RetroGameLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Folder where the real seasons are unpacked, given by the build.
const std::string kCache = RETROEVENTS_CACHE;

// One archive per season folder, loaded once for the whole test program.
const EventArchive* season(int year) {
  // The map lives for the whole program, so each season folder is parsed once and shared by the
  // tests.
  static std::map<int, std::unique_ptr<EventArchive>> loaded;
  auto it = loaded.find(year);
  if (it != loaded.end()) return it->second.get();
  std::string dir = kCache + "/" + std::to_string(year);
  // A missing folder is not cached, so a later call looks again.
  if (!std::filesystem::is_directory(dir)) return nullptr;
  auto archive = std::make_unique<EventArchive>();
  std::string error;
  // EXPECT rather than ASSERT, since the function returns a pointer; the failure is recorded and
  // the archive is still cached.
  EXPECT_TRUE(archive->loadSeason(dir, &error)) << error;
  return (loaded[year] = std::move(archive)).get();
}

// Declares `archive` in the test's scope; when the season is missing, GTEST_FAIL returns from the
// test with the streamed message, which the caller's semicolon ends.
#define REQUIRE_SEASON(year)                                              \
  const EventArchive* archive = season(year);                             \
  if (!archive)                                                           \
  GTEST_FAIL() << "season " << (year) << " is not unpacked in " << kCache \
               << " (run the almanac.events.UnpackRealSeasons test, which needs ../shared/data)"

// Each comparison adds 0 or 1, counting the events of that half with that result.
int countResult(const RetroGame& g, int half, const char* result) {
  int n = 0;
  for (const RetroGame::Event& e : g.events) n += e.half == half && e.result == result;
  return n;
}

TEST(RealGames, WorldSeries2004LastGame) {
  REQUIRE_SEASON(2004);
  std::shared_ptr<const RetroGame> g = archive->game("SLN200410270");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->problems.empty());
  EXPECT_EQ(g->awayTeam, "BOS");
  EXPECT_EQ(g->homeTeam, "SLN");
  EXPECT_EQ(g->awayRuns, 3);
  EXPECT_EQ(g->homeRuns, 0);
  ASSERT_EQ(g->events.size(), 78u);
  // Damon led off the game with a home run; Foulke got Renteria on a grounder back to the mound.
  EXPECT_EQ(g->events.front().result, "Homerun");
  EXPECT_EQ(g->events.front().text, "Damon homered to right-center.");
  EXPECT_EQ(g->events.front().awayScore, 1);
  EXPECT_EQ(g->events.back().batterId, "rente001");
  EXPECT_EQ(g->events.back().pitcherId, "foulk001");
  EXPECT_EQ(g->events.back().text, "Renteria grounded out to the pitcher.");
  EXPECT_EQ(g->events.back().outs, 3);
  // Trailing at home, the Cardinals batted in the ninth.
  EXPECT_EQ(g->events.back().inning, 9);
  // Half 1 is the home side's turn at bat.
  EXPECT_EQ(g->events.back().half, 1);
}

TEST(RealGames, PerfectGameHas27OutsAndNoBaserunner) {
  REQUIRE_SEASON(2004);
  // Randy Johnson at Atlanta, 18 May 2004.
  std::shared_ptr<const RetroGame> g = archive->game("ATL200405180");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->awayRuns, 2);
  EXPECT_EQ(g->homeRuns, 0);
  int braves = 0;
  std::map<int, int> outsByInning;
  for (const RetroGame::Event& e : g->events) {
    // Only the home side's plate appearances count toward the outs made.
    if (e.half != 1) continue;
    ++braves;
    EXPECT_TRUE(e.result == "Generic Out" || e.result == "Strikeout") << e.text;
    // Every home batter faced the same pitcher.
    EXPECT_EQ(e.pitcherId, "johnr005");
    // An event's outs are the running count in its inning, so the last event of each inning leaves
    // the outs at the inning's end; nine innings of 3 sum to 27.
    outsByInning[e.inning] = e.outs;
  }
  int outs = 0;
  for (const auto& inning : outsByInning) outs += inning.second;
  EXPECT_EQ(braves, 27);
  EXPECT_EQ(outsByInning.size(), 9u);
  EXPECT_EQ(outs, 27);
  EXPECT_EQ(countResult(*g, 1, "Strikeout"), 13);
  // One pitcher for all nine innings.
  ASSERT_EQ(g->awayPitchers.size(), 1u);
  EXPECT_EQ(g->awayPitchers.front().firstName, "Randy");
  EXPECT_EQ(g->awayPitchers.front().lastName, "Johnson");
}

TEST(RealGames, Yankees1927OpeningDay) {
  REQUIRE_SEASON(1927);
  std::shared_ptr<const RetroGame> g = archive->game("NYA192704120");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->problems.empty());
  EXPECT_EQ(g->awayTeam, "PHA");
  EXPECT_EQ(g->awayRuns, 3);
  EXPECT_EQ(g->homeRuns, 8);
  EXPECT_EQ(g->events.size(), 81u);
  // No counts were kept in 1927.
  EXPECT_EQ(g->events.front().balls, -1);
  EXPECT_EQ(g->events.front().strikes, -1);
  bool ruth = false, gehrig = false;
  for (const RetroGame::Player& p : g->homeBatters) {
    ruth = ruth || (p.id == "ruthb101" && p.firstName == "Babe" && p.lastName == "Ruth");
    gehrig = gehrig || (p.id == "gehrl101" && p.firstName == "Lou" && p.lastName == "Gehrig");
  }
  EXPECT_TRUE(ruth);
  EXPECT_TRUE(gehrig);
}

TEST(RealGames, WorldSeries1990Opener) {
  REQUIRE_SEASON(1990);
  std::shared_ptr<const RetroGame> g = archive->game("CIN199010160");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->awayRuns, 0);
  EXPECT_EQ(g->homeRuns, 7);
  EXPECT_EQ(g->events.size(), 79u);
  // Eric Davis's two-run homer in the first.
  bool davis = false;
  // The flag is reset by each first-inning event of that batter, so the last such event decides.
  for (const RetroGame::Event& e : g->events)
    if (e.inning == 1 && e.batterId == "davie001")
      davis = e.result == "Homerun" && e.text == "Davis homered to center. Hatcher scored." && e.homeScore == 2;
  EXPECT_TRUE(davis);
}

// Every game of the season: no record left unread, every final score as in the game logs.
TEST(RealGames, Season2004AgreesWithTheGameLogs) {
  std::string dir = kCache + "/2004";
  if (!std::filesystem::is_directory(dir))
    GTEST_FAIL() << "season 2004 is not unpacked in " << kCache << " (run the almanac.events.UnpackRealSeasons test)";
  // The load is timed and printed, for information only.
  auto start = std::chrono::steady_clock::now();
  EventArchive archive;
  std::string error;
  ASSERT_TRUE(archive.loadSeason(dir, &error)) << error;
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::vector<std::string> ids = archive.gameIds(2004);
  std::printf("parsed %zu games of 2004 in %.0f ms\n", ids.size(), ms);
  // The season's number of games.
  EXPECT_EQ(ids.size(), 2462u);

  std::vector<RetroGameLog::Score> scores;
  std::vector<RetroProblem> logProblems;
  for (const char* log : {"GL2004.TXT", "GLWS.TXT", "GLLC.TXT", "GLDV.TXT"})
    ASSERT_TRUE(RetroGameLog::read(kCache + "/gamelog/" + log, scores, logProblems)) << log;
  EXPECT_TRUE(logProblems.empty());
  size_t checked = 0;
  for (const RetroGameLog::Score& s : scores) {
    // The logs hold games of other years too; only those whose id gives 2004 are checked.
    if (EventArchive::yearOfGame(s.gameId) != 2004) continue;
    ++checked;
    archive.checkFinalScore(s.gameId, s.awayRuns, s.homeRuns);
  }
  // Each game of the season must appear in the logs once, so the checked count matches the game
  // count.
  EXPECT_EQ(checked, ids.size());
  // Each mismatch or missing game is reported with its file and line.
  for (const RetroProblem& p : archive.problems())
    ADD_FAILURE() << p.gameId << " " << p.file << ":" << p.line << ": " << p.what;

  // Every game's document, as requested one by one: each play has a class and a sentence.
  start = std::chrono::steady_clock::now();
  size_t events = 0;
  for (const std::string& id : ids) {
    std::shared_ptr<const RetroGame> g = archive.game(id);
    ASSERT_NE(g, nullptr) << id;
    for (const RetroGame::Event& e : g->events) {
      EXPECT_FALSE(e.text.empty()) << id << " line " << e.line;
      EXPECT_NE(e.result, "Result not found") << id << " line " << e.line;
    }
    events += g->events.size();
    // The documents are built for the timing; their text is not checked.
    std::string pbp = g->playByPlayXml(), stats = g->finalStatsXml();
    EXPECT_FALSE(g->homeBatters.empty() || g->awayPitchers.empty()) << id;
  }
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("built %zu game documents (%zu events) in %.0f ms, %.3f ms a game\n", ids.size(), events, ms,
              ms / ids.size());
}

}  // namespace
