// Loading season folders, looking games up, rendering them and reporting what is wrong.
#include "EventArchive.h"

#include <fcntl.h>
#include <new>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

namespace {

// Folder of the fixture seasons, given by the build.
const std::string kFixtures = RETROEVENTS_FIXTURES;

// gameIds lists a season's games in id order, and hasGame is false for an unknown or malformed id.
TEST(EventArchive, LoadsASeasonFolderAndFindsItsGames) {
  EventArchive archive;
  std::string error;
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/1999", &error)) << error;
  EXPECT_TRUE(archive.problems().empty());
  EXPECT_TRUE(archive.hasSeason(1999));
  EXPECT_FALSE(archive.hasSeason(1998));
  EXPECT_EQ(archive.gameIds(1999), (std::vector<std::string>{"HLL199904050", "HLL199904060", "HLL199904070"}));
  EXPECT_TRUE(archive.hasGame("HLL199904060"));
  EXPECT_FALSE(archive.hasGame("HLL199904080"));
  EXPECT_FALSE(archive.hasGame("bad"));

  EventArchive::GameSummary s;
  ASSERT_TRUE(archive.summary("HLL199904050", s));
  EXPECT_EQ(s.awayTeam, "RVR");
  EXPECT_EQ(s.homeTeam, "HLL");
  EXPECT_EQ(s.awayRuns, 2);
  EXPECT_EQ(s.homeRuns, 3);
  EXPECT_EQ(s.eventCount, 60);
  EXPECT_EQ(s.line, 1);
  EXPECT_EQ(std::filesystem::path(s.file).filename(), "1999HLL.evn");

  // The game read again on request is the one checked at load time.
  std::shared_ptr<const RetroGame> g = archive.game("HLL199904070");
  // The game comes from the same file position the summary recorded, so its line matches.
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->events.size(), 52u);
  EXPECT_EQ(g->homeRuns, 1);
  ASSERT_TRUE(archive.summary("HLL199904070", s));
  EXPECT_EQ(g->line, s.line);
}

// renderGame fills the play-by-play and final-stats XML of a loaded game.
TEST(EventArchive, RendersKnownGamesOnly) {
  EventArchive archive;
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/1999"));
  std::string pbp, stats;
  ASSERT_TRUE(archive.renderGame("HLL199904050", pbp, stats));
  // rfind(..., 0) == 0 is a prefix test on the document's start.
  EXPECT_EQ(pbp.rfind("<playbyplay><inning num=\"1\"><away><event playerid=\"carta001\"", 0), 0u) << pbp.substr(0, 80);
  // The apostrophe in the play text comes out as &apos;.
  EXPECT_NE(pbp.find("pbp=\"O&apos;Neal singled to center.\""), std::string::npos);
  EXPECT_EQ(
      stats.rfind("<finalstats><away><batting><player id=\"carta001\" firstname=\"Alan\" lastname=\"Carter\"/>", 0),
      0u);
  // An unknown game returns false and leaves both strings empty, even after a successful call
  // filled them.
  EXPECT_FALSE(archive.renderGame("HLL199904080", pbp, stats));
  EXPECT_TRUE(pbp.empty());
  EXPECT_TRUE(stats.empty());
  EXPECT_FALSE(archive.renderGame("XXX202104010", pbp, stats));
}

// checkFinalScore compares the given away and home runs with the game; a mismatch, or a game with
// no play-by-play, returns false and adds a problem.
TEST(EventArchive, FinalScoreAgainstTheGameLog) {
  EventArchive archive;
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/1999"));
  EXPECT_TRUE(archive.checkFinalScore("HLL199904050", 2, 3));
  // The game ended 1-0, so an expected 0-1 is reported with both scores.
  EXPECT_FALSE(archive.checkFinalScore("HLL199904060", 0, 1));
  EXPECT_FALSE(archive.checkFinalScore("HLL199904090", 4, 1));
  std::vector<RetroProblem> problems = archive.problems();
  // Only the two failed checks add problems, and a problem's file is the bare file name.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].gameId, "HLL199904060");
  EXPECT_EQ(problems[0].file, "1999HLL.evn");
  EXPECT_GT(problems[0].line, 1);
  EXPECT_NE(problems[0].what.find("1-0 differs from the expected 0-1"), std::string::npos) << problems[0].what;
  EXPECT_EQ(problems[1].gameId, "HLL199904090");
  EXPECT_NE(problems[1].what.find("no play-by-play"), std::string::npos);
}

// A season with faulty records still loads; problems come in file order with their line and game,
// and records before any id have an empty game id.
TEST(EventArchive, ProblemsOfABrokenSeasonWithTheirLines) {
  EventArchive archive;
  std::string error;
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/broken/1998", &error)) << error;
  struct Want {
    int line;
    const char* gameId;
    const char* what;
  };
  const Want wanted[] = {
      {1, "", "records before the first id record"},       {10, "BRK199805010", "unknown play \"Z9\""},
      {11, "BRK199805010", "no runner on second"},         {12, "BRK199805010", "unknown record type \"lineup\""},
      {20, "BRK199805010", "cannot read the data record"}, {21, "BRK199805010", "appears twice"},
  };
  std::vector<RetroProblem> problems = archive.problems();
  // std::size gives the number of entries in the array.
  ASSERT_EQ(problems.size(), std::size(wanted));
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].file, "1998BRK.evn");
    EXPECT_EQ(problems[i].line, wanted[i].line);
    EXPECT_EQ(problems[i].gameId, wanted[i].gameId);
    EXPECT_NE(problems[i].what.find(wanted[i].what), std::string::npos) << problems[i].what;
  }
  // What could be read is still served: the first copy of the game, with its home run.
  EventArchive::GameSummary s;
  ASSERT_TRUE(archive.summary("BRK199805010", s));
  EXPECT_EQ(s.homeRuns, 1);
  EXPECT_EQ(s.eventCount, 8);
}

// A missing folder and a folder without any .evn file fail with different reasons.
TEST(EventArchive, FoldersWithoutEventFilesAreRefused) {
  EventArchive archive;
  std::string error;
  EXPECT_FALSE(archive.loadSeason(kFixtures + "/no-such-season", &error));
  EXPECT_NE(error.find("cannot read the season folder"), std::string::npos) << error;

  std::filesystem::path empty = std::filesystem::temp_directory_path() / "retroevents-empty-season";
  std::filesystem::create_directories(empty);
  // The folder gets a team file but no event file.
  std::ofstream(empty / "TEAM2001") << "HLL,N,Hill,Climbers\r\n";
  EXPECT_FALSE(archive.loadSeason(empty.string(), &error));
  EXPECT_NE(error.find("no event file"), std::string::npos) << error;
  std::filesystem::remove_all(empty);
  // A failed load registers no season.
  EXPECT_FALSE(archive.hasSeason(2001));
}

// Descriptors running out part-way through a season: it fails as a whole, with the system's reason and what
// to do, instead of loading without the files it could not open. In a child, as the limit is the process's.
TEST(EventArchiveDeathTest, ASeasonShortOfDescriptorsFailsWhole) {
  // In the child, the lowest free descriptor is found by opening and closing one, and the limit is
  // set one above it, leaving exactly one. If setrlimit fails the child exits with 2, so the test
  // fails rather than passing without its premise. _Exit ends the child without running
  // destructors or exit handlers. Code 0 requires three things: the load failed, neither the
  // season nor its game is visible, and the error names RVR1999.ros. Stderr must also carry the
  // system's reason and the ulimit hint.
  EXPECT_EXIT(
      {
        // Exactly one descriptor left: the folder's listing and the first roster take it in turn, and the first
        // roster's check keeps it.
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowest);
        rlimit lim{};
        ::getrlimit(RLIMIT_NOFILE, &lim);
        lim.rlim_cur = static_cast<rlim_t>(lowest + 1);
        if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) std::_Exit(2);
        EventArchive archive;
        int kept = -1;
        archive.setFileCheck([&](const std::string&, std::string_view) {
          // The first call opens /dev/null and keeps it, taking the last descriptor, so the next
          // file the load opens fails.
          if (kept < 0) kept = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
          return std::string();
        });
        std::string error;
        const bool loaded = archive.loadSeason(kFixtures + "/1999", &error);
        std::fprintf(stderr, "%s\n", error.c_str());
        const bool whole = !loaded && !archive.hasSeason(1999) && !archive.hasGame("HLL199904050");
        std::_Exit(whole && error.find("RVR1999.ros") != std::string::npos ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Too many open files.*ulimit -n");
}

// Memory running out while a season is read, on the thread that reads the rosters or on the threads that read
// the event files: the season fails as a whole, says so, and nothing ends the process.
TEST(EventArchive, ASeasonShortOfMemoryFailsWhole) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps concurrent runs from sharing files.
  const fs::path season = fs::temp_directory_path() / ("zephlin-memory-" + std::to_string(::getpid())) / "1999";
  fs::create_directories(season);
  for (const char* roster : {"HLL1999.ros", "RVR1999.ros"})
    fs::copy_file(kFixtures + "/1999/" + roster, season / roster);
  // Several event files, so that every reading thread has one.
  for (const char* copy : {"1999AAA.evn", "1999BBB.evn", "1999CCC.evn", "1999DDD.evn"})
    fs::copy_file(kFixtures + "/1999/1999HLL.evn", season / copy);
  // Each case picks the paths whose check throws, on the roster reader or on the event-file
  // readers.
  const struct {
    const char* what;
    std::function<bool(const std::string&)> runsShort;
  } cases[] = {
      {"reading a roster", [](const std::string& path) { return path.find("RVR1999") != std::string::npos; }},
      {"reading event files",
       [](const std::string& path) {
         // Every event file except 1999AAA throws, so one reading thread succeeds while the others
         // run short.
         return path.find(".evn") != std::string::npos && path.find("1999AAA") == std::string::npos;
       }},
  };
  for (auto& k : cases) {
    EventArchive archive;
    archive.setFileCheck([&](const std::string& path, std::string_view) -> std::string {
      // Throwing std::bad_alloc from the check stands for an allocation failing during the read.
      if (k.runsShort(path)) throw std::bad_alloc();
      return {};
    });
    std::string error;
    EXPECT_FALSE(archive.loadSeason(season.string(), &error)) << k.what;
    EXPECT_NE(error.find("out of memory"), std::string::npos) << k.what << ": " << error;
    EXPECT_NE(error.find("short of memory"), std::string::npos) << k.what << ": " << error;
    EXPECT_FALSE(archive.hasSeason(1999)) << k.what;
    // With the check cleared, the same archive must load the season, so the failed load left
    // nothing in the way.
    archive.setFileCheck(nullptr);
    EXPECT_TRUE(archive.loadSeason(season.string(), &error)) << k.what << ", with memory again: " << error;
  }
  // The parent is the per-process folder, so the whole tree goes.
  fs::remove_all(season.parent_path());
}

// A reload drops the problems checkFinalScore added to the season.
TEST(EventArchive, ReloadingReplacesTheSeasonAndItsProblems) {
  EventArchive archive;
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/1999"));
  EXPECT_FALSE(archive.checkFinalScore("HLL199904050", 0, 0));
  EXPECT_EQ(archive.problems().size(), 1u);
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/1999"));
  EXPECT_TRUE(archive.problems().empty());
  EXPECT_EQ(archive.gameIds(1999).size(), 3u);
}

// Requests keep being answered while a season is loaded or replaced on another thread.
TEST(EventArchive, LookupsWhileAnotherSeasonLoads) {
  // Three threads render the same game while seasons are loaded again and again, and each render
  // must succeed and hold the inning 10 element. So a replacement is never seen half done, and
  // loading another season never hides this one.
  EventArchive archive;
  ASSERT_TRUE(archive.loadSeason(kFixtures + "/1999"));
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      std::string pbp, stats;
      while (!done) {
        if (!archive.renderGame("HLL199904060", pbp, stats) || pbp.find("num=\"10\"") == std::string::npos) ++failures;
      }
    });
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(archive.loadSeason(kFixtures + "/broken/1998"));
    EXPECT_TRUE(archive.loadSeason(kFixtures + "/1999"));
  }
  done = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(failures, 0);
}

// A copy of the 1999 fixture season in a folder of its own, so that runs from several build folders at once
// never rewrite each other's files.
struct ScratchSeason {
  std::filesystem::path root;
  std::filesystem::path dir;
  ScratchSeason() {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("retroevents-changed-" + std::to_string(std::random_device{}()));
    dir = root / "1999";
    // Any earlier folder under the same name is cleared before copying.
    fs::remove_all(root);
    fs::create_directories(dir);
    for (const char* f : {"1999HLL.evn", "HLL1999.ros", "RVR1999.ros"})
      fs::copy_file(kFixtures + "/1999/" + f, dir / f);
  }
  ~ScratchSeason() { std::filesystem::remove_all(root); }
  std::string read() const {
    std::ifstream in(dir / "1999HLL.evn", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void write(const std::string& text) const {
    std::ofstream out(dir / "1999HLL.evn", std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // An ASSERT inside a void member stops only this call; the caller's test goes on.
    ASSERT_TRUE(out) << "cannot rewrite the scratch event file";
  }
};

// Replaces the first occurrence; if the pattern is absent the test is marked failed and the text
// comes back unchanged.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
  size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// The middle game is looked up after its file was written again: served only while its records are still
// exactly the ones indexed, never with a neighbour's records or cut short.
TEST(EventArchive, AFileChangedSinceLoadingIsNotMisread) {
  const std::string game = "HLL199904060";
  const std::string idLine = "id,HLL199904060\r\n";
  // Spans the game's last record and the next game's id, so removing the record leaves the next id
  // where the game used to end.
  const std::string lastRecord = "data,er,kingk001,0\r\nid,HLL199904070";
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> rewrite;
    bool servedBeforeReload;
    bool servedAfterReload;
  };
  // A lookup before reloading is served only when the indexed bytes are unchanged. After
  // reloading, the game is found again unless its id record changed: replaced by another id, or
  // joined by CR and space to the line before so that it no longer starts a line.
  const Case cases[] = {
      {"a comment more at the top moves every game", [](const std::string& t) { return "com,\"re-issued\"\r\n" + t; },
       false, true},
      {"the game lost its last record, so the next game's id falls inside it",
       [&](const std::string& t) { return replaced(t, lastRecord, "id,HLL199904070"); }, false, true},
      {"the game gained a record, so its end is no longer where the next game starts",
       [&](const std::string& t) { return replaced(t, idLine, idLine + "com,\"late\"\r\n"); }, false, true},
      {"another game's id at the same place",
       [&](const std::string& t) { return replaced(t, idLine, "id,HLL199904069\r\n"); }, false, false},
      {"the id record joined to the line before",
       [](const std::string& t) { return replaced(t, "kingk001,3\r\nid,", "kingk001,3\r id,"); }, false, false},
      {"a game added at the end leaves the game in place",
       [](const std::string& t) { return t + "id,HLL199904080\r\nversion,2\r\n"; }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchSeason season;
    EventArchive archive;
    ASSERT_TRUE(archive.loadSeason(season.dir.string()));
    std::shared_ptr<const RetroGame> original = archive.game(game);
    ASSERT_NE(original, nullptr);

    // The file is rewritten after loading, so the index still holds the old positions.
    season.write(c.rewrite(season.read()));
    std::shared_ptr<const RetroGame> g = archive.game(game);
    std::string pbp, stats;
    EXPECT_EQ(g != nullptr, c.servedBeforeReload);
    EXPECT_EQ(archive.renderGame(game, pbp, stats), c.servedBeforeReload);
    // When served, the game must be the original one: same id, event count and home runs.
    if (g) {
      EXPECT_EQ(g->id, game);
      EXPECT_EQ(g->events.size(), original->events.size());
      EXPECT_EQ(g->homeRuns, original->homeRuns);
    }

    ASSERT_TRUE(archive.loadSeason(season.dir.string()));
    EXPECT_EQ(archive.game(game) != nullptr, c.servedAfterReload);
  }
}

// yearOfGame reads the four digits after the three-letter code, so NYA192704120 gives 1927; a
// short id or a non-digit there gives -1.
TEST(EventArchive, YearOfGameId) {
  EXPECT_EQ(EventArchive::yearOfGame("NYA192704120"), 1927);
  EXPECT_EQ(EventArchive::yearOfGame("SLN200410270"), 2004);
  EXPECT_EQ(EventArchive::yearOfGame("NYA"), -1);
  EXPECT_EQ(EventArchive::yearOfGame("NYAx9270412"), -1);
}

}  // namespace
