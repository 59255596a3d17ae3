#include "InputRecord.h"

#include <gtest/gtest.h>

namespace {

TEST(InputRecord, WhatAFileFeedsComesFromItsPathAndAGameLogsDates) {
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
  EXPECT_EQ(InputRecord::yearsOf("1903,1905-1907", &everything), (std::set<int>{1903, 1905, 1906, 1907}));
  EXPECT_FALSE(everything);
  InputRecord::yearsOf("*", &everything);
  EXPECT_TRUE(everything);
}

// A fault refuses what the intact file fed, as recorded, and whatever its changed bytes now put a game into.
TEST(InputRecord, AFaultReachesWhatTheRecordSaysTheFileFed) {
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
    if (k.recordedFeeds) files[k.rel] = {10, 20, "archive.tar.xz", k.recordedFeeds};
    InputFaults faults;
    faults.refuse(*InputRecord(files).current(), k.rel, std::string(k.rel) + " changed", k.yearsRead);
    ASSERT_EQ(faults.faults().size(), 1u) << k.what;
    EXPECT_EQ(!faults.everyFault().empty(), k.everything) << k.what;
    for (int y : k.refused) EXPECT_NE(faults.yearFault(y), "") << k.what << ": " << y;
    for (int y : k.served) EXPECT_EQ(faults.yearFault(y), "") << k.what << ": " << y;
    if (k.everything) {
      EXPECT_NE(faults.yearFault(1871), "") << k.what;
    }
  }
}

TEST(InputRecord, BytesAreHeldToTheirRecordedSizeAndChecksum) {
  const std::string bytes = "id,BOS200404160\n";
  InputRecord record({{"events/2004/2004BOS.EVA", {bytes.size(), DataCache::checksumOf(bytes), "a", "2004"}}});
  EXPECT_EQ(record.check("events/2004/2004BOS.EVA", bytes), "");
  std::string same = bytes;
  same[3] = 'N';
  EXPECT_NE(record.check("events/2004/2004BOS.EVA", same).find("checksum"), std::string::npos);
  EXPECT_NE(record.check("events/2004/2004BOS.EVA", bytes + "x").find("bytes"), std::string::npos);
  EXPECT_NE(record.check("events/2004/2004NYA.EVA", bytes).find("not unpacked"), std::string::npos);
}

}  // namespace
