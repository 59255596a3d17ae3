/*
 * Tests the record of unpacked input files and the faults built on it. feedsOf derives the seasons
 * a file feeds from its path, and for game logs from their quoted dates, as years and runs, with *
 * for all and - for none. yearsOf turns that text back into a set. InputFaults.refuse combines a
 * file's recorded feeds with the years its changed bytes were read into. check holds bytes to the
 * recorded size and checksum, and a record loaded through a callback is loaded again when its file
 * changes while threads keep checking against it.
 */
#include "InputFaults.h"
#include "InputRecord.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <vector>

namespace {

TEST(InputRecord, WhatAFileFeedsComesFromItsPathAndAGameLogsDates) {
  // The GLWS dates give 1903, 1905, 1906, 1907 and 1995, which fold into the run 1905-1907; the
  // line ending in CRLF and the last line without a newline still count. Event and roster files
  // directly under events/2004 feed 2004, while TEAM2004 and a file one folder deeper feed
  // nothing.
  struct {
    const char* rel;
    std::string bytes;
    const char* feeds;
  } cases[] = {
      {"gamelog/GL2004.TXT", "\"20040404\",\"0\"\n\"20040405\",\"0\"\n", "2004"},
      // A post-season log: every year it holds, in runs.
      {"gamelog/GLWS.TXT", "\"19030101\"\n\"19050101\"\n\"19060101\"\r\n\"19070101\"\n\"19950101\"",
       "1903,1905-1907,1995"},
      {"gamelog/GLWC.TXT", "no date here\n\"x\"\n", "-"},
      {"lahman/People.csv", "", "*"},
      {"misc/ballparks.csv", "", "*"},
      {"lahman/Batting.csv", "", "-"},
      {"events/2004/2004BOS.EVA", "", "2004"},
      {"events/2004/BOS2004.ROS", "", "2004"},
      {"events/2004/TEAM2004", "", "-"},
      {"events/2004/more/2004BOS.EVA", "", "-"},
  };
  for (auto& k : cases) EXPECT_EQ(InputRecord::feedsOf(k.rel, k.bytes), k.feeds) << k.rel;
  bool everything = false;
  // The run 1905-1907 expands to each year in it, and only * sets the everything flag.
  EXPECT_EQ(InputRecord::yearsOf("1903,1905-1907", &everything), (std::set<int>{1903, 1905, 1906, 1907}));
  EXPECT_FALSE(everything);
  InputRecord::yearsOf("*", &everything);
  EXPECT_TRUE(everything);
}

// A fault refuses what the intact file fed, as recorded, and whatever its changed bytes now put a game into.
TEST(InputRecord, AFaultReachesWhatTheRecordSaysTheFileFed) {
  // Refused years are the recorded feeds together with the years read. Recorded 2009 and read 1999
  // refuses both, while 2008 is still served. Tables, and a record whose feeds field is empty,
  // refuse every year.
  struct {
    const char* what;
    const char* rel;
    const char* recordedFeeds;  // null: never recorded
    std::set<int> yearsRead;
    std::set<int> refused, served;
    bool everything;
  } cases[] = {
      {"a post-season log whose games moved", "gamelog/GLWS.TXT", "2008-2009", {2008}, {2008, 2009}, {2010}, false},
      {"a log whose games moved to a new year", "gamelog/GLWS.TXT", "2009", {1999}, {1999, 2009}, {2008}, false},
      {"a log never recorded", "gamelog/GL2025.TXT", nullptr, {2025}, {2025}, {2024}, false},
      {"a table", "lahman/Teams.csv", "*", {}, {}, {}, true},
      {"a table never recorded", "lahman/People.csv", nullptr, {}, {}, {}, true},
      {"a record made before feeds were kept", "gamelog/GL2004.TXT", "", {2004}, {}, {}, true},
  };
  for (auto& k : cases) {
    InputRecord::Files files;
    // A null recordedFeeds leaves the file out of the record; otherwise the fourth field carries
    // the feeds text.
    if (k.recordedFeeds) files[k.rel] = {10, 20, "archive.tar.xz", k.recordedFeeds};
    InputFaults faults;
    faults.refuse(*InputRecord(files).current(), k.rel, std::string(k.rel) + " changed", k.yearsRead);
    ASSERT_EQ(faults.faults().size(), 1u) << k.what;
    EXPECT_EQ(!faults.everyFault().empty(), k.everything) << k.what;
    for (int y : k.refused) EXPECT_NE(faults.yearFault(y), "") << k.what << ": " << y;
    for (int y : k.served) EXPECT_EQ(faults.yearFault(y), "") << k.what << ": " << y;
    if (k.everything) {
      // 1871 appears in no case, so a fault over everything must refuse even an arbitrary year.
      EXPECT_NE(faults.yearFault(1871), "") << k.what;
    }
  }
}

TEST(InputRecord, BytesAreHeldToTheirRecordedSizeAndChecksum) {
  const std::string bytes = "id,BOS200404160\n";
  InputRecord record({{"events/2004/2004BOS.EVA", {bytes.size(), DataCache::checksumOf(bytes), "a", "2004"}}});
  EXPECT_EQ(record.check("events/2004/2004BOS.EVA", bytes), "");
  std::string same = bytes;
  // Same length with one byte changed fails on the checksum; the appended byte fails on size; an
  // unlisted path is not unpacked.
  same[3] = 'N';
  EXPECT_NE(record.check("events/2004/2004BOS.EVA", same).find("checksum"), std::string::npos);
  EXPECT_NE(record.check("events/2004/2004BOS.EVA", bytes + "x").find("bytes"), std::string::npos);
  EXPECT_NE(record.check("events/2004/2004NYA.EVA", bytes).find("not unpacked"), std::string::npos);
}

// A record kept in a folder of the test's own: its file holds what the one file it lists must hold.
struct RecordFile {
  // dir is empty when mkdtemp fails, which the tests assert against; loads counts calls to the
  // load callback.
  std::string dir, path;
  int loads = 0;
  RecordFile() {
    char tmpl[] = "/tmp/zephlin-record-XXXXXX";
    dir = ::mkdtemp(tmpl) ? tmpl : "";
    path = dir + "/record";
  }
  ~RecordFile() { std::filesystem::remove_all(dir); }
  void write(const std::string& text, bool aside) const {
    // Writing aside to .tmp and renaming replaces the file instead of rewriting it in place, the
    // two kinds of change the tests tell apart.
    const std::string to = aside ? path + ".tmp" : path;
    std::ofstream(to, std::ios::binary | std::ios::trunc) << text;
    if (aside) std::rename(to.c_str(), path.c_str());
  }
  InputRecord::Load load() {
    // An empty or missing file yields no files and "no record". Otherwise the one entry "f" takes
    // the size and checksum of the file's text, so check("f", text) passes only for the text last
    // loaded.
    return [this](std::string* why) {
      ++loads;
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string bytes = text.str();
      InputRecord::Files files;
      if (bytes.empty())
        *why = "no record";
      else
        files["f"] = {bytes.size(), DataCache::checksumOf(bytes), "a", "-"};
      return files;
    };
  }
};

// The record is read again once its file is rewritten, replaced or removed, and only then; none (or one that
// could not be read just now) is looked for again each time.
TEST(InputRecord, TheRecordIsReadAgainOnceItsFileChanges) {
  RecordFile file;
  ASSERT_FALSE(file.dir.empty());
  InputRecord record(file.load(), {file.dir, file.path});
  file.write("first", false);
  // The loads column shows the record is read again only on change, while after a removal every
  // look loads again until the file returns.
  const struct {
    const char* what;
    std::function<void()> change;
    const char* holds;  // null: no record
    int loads;
  } steps[] = {
      {"the first look", [] {}, "first", 1},
      {"nothing changed", [] {}, "first", 1},
      {"rewritten in place", [&] { file.write("second one", false); }, "second one", 2},
      {"replaced by a rename", [&] { file.write("third", true); }, "third", 3},
      {"removed", [&] { std::remove(file.path.c_str()); }, nullptr, 4},
      {"still none", [] {}, nullptr, 5},
      {"back", [&] { file.write("fourth", false); }, "fourth", 6},
      {"nothing changed since", [] {}, "fourth", 6},
  };
  for (const auto& step : steps) {
    step.change();
    auto now = record.current();
    if (step.holds) {
      EXPECT_EQ(now->check("f", step.holds), "") << step.what;
    } else {
      EXPECT_TRUE(now->files.empty()) << step.what;
      EXPECT_EQ(now->why, "no record") << step.what;
      // With no record, a check on any file reports the reason the load gave.
      EXPECT_NE(now->check("f", "first").find("no record"), std::string::npos) << step.what;
    }
    EXPECT_EQ(file.loads, step.loads) << step.what;
  }
}

// Files checked on several threads while the record is replaced under them: each look sees one whole record.
TEST(InputRecord, ChecksWhileTheRecordIsReplacedEachSeeOneWholeRecord) {
  RecordFile file;
  ASSERT_FALSE(file.dir.empty());
  // Writing before construction makes the first load see "old".
  file.write("old", true);
  InputRecord record(file.load(), {file.dir, file.path});
  std::atomic<bool> done{false};
  std::atomic<int> looks{0}, torn{0};
  std::vector<std::thread> checkers;
  for (int t = 0; t < 4; ++t)
    checkers.emplace_back([&] {
      while (!done) {
        auto now = record.current();
        // The snapshot is taken once, and its entry matches exactly one text, so accepting both
        // "old" and "new" or neither means a torn record.
        if (now->check("f", "old").empty() == now->check("f", "new").empty()) ++torn;
        record.check("f", "new");
        ++looks;
      }
    });
  // The 300 renames alternate, and the last, at i=299, writes "old".
  for (int i = 0; i < 300; ++i) file.write(i % 2 ? "old" : "new", true);
  while (looks < 1000) std::this_thread::yield();
  done = true;
  for (auto& t : checkers) t.join();
  EXPECT_EQ(torn, 0);
  // More than one load shows a rename was picked up while the checkers ran.
  EXPECT_GT(file.loads, 1) << "the record was never read again";
}

}  // namespace
