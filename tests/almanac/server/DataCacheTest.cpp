#include "DataCache.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::string tempDir() {
  char tmpl[] = "/tmp/zephlin-cache-test-XXXXXX";
  char* d = ::mkdtemp(tmpl);
  return d ? d : "";
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(DataCache, MissingArchivesAreNamed) {
  std::string dir = tempDir();
  DataCache cache(dir + "/no-such-source", dir + "/cache");
  std::string error;
  EXPECT_FALSE(cache.prepare(&error));
  EXPECT_NE(error.find("lahman.tar.xz"), std::string::npos) << error;
  EXPECT_NE(error.find("--source"), std::string::npos) << "the message says what to do: " << error;
  EXPECT_FALSE(cache.isPrepared());
}

TEST(DataCache, DamagedArchiveFailsAndLeavesNoStamp) {
  std::string dir = tempDir();
  std::string source = dir + "/source";
  ::mkdir(source.c_str(), 0755);
  for (const char* n : {"lahman.tar.xz", "retrosheet-misc.tar.xz", "retrosheet-gamelogs.tar.xz"})
    writeFile(source + "/" + n, "this is not an xz archive");
  DataCache cache(source, dir + "/cache");
  std::string error;
  EXPECT_FALSE(cache.prepare(&error));
  EXPECT_NE(error.find("could not unpack"), std::string::npos) << error;
  EXPECT_FALSE(cache.isPrepared());
}

TEST(DataCache, CheckListsWhatIsMissing) {
  std::string dir = tempDir();
  DataCache cache(dir, dir);
  auto faults = cache.check();
  ASSERT_FALSE(faults.empty());
  bool teams = false, gl1871 = false, gl2024 = false;
  for (auto& f : faults) {
    teams = teams || f.find("lahman/Teams.csv") != std::string::npos;
    gl1871 = gl1871 || f.find("GL1871.TXT") != std::string::npos;
    gl2024 = gl2024 || f.find("GL2024.TXT") != std::string::npos;
  }
  EXPECT_TRUE(teams && gl1871 && gl2024);
}

}  // namespace
