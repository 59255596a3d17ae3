#include "DataCache.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string tempDir() {
  char tmpl[] = "/tmp/zephlin-cache-test-XXXXXX";
  char* d = ::mkdtemp(tmpl);
  return d ? d : "";
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A small source of our own: the three archives and one season of event files, holding just what check()
// looks for.
std::string makeSource(const std::string& dir) {
  std::string stage = dir + "/stage", source = dir + "/source";
  for (const char* d : {"", "/lahman", "/misc", "/gamelog", "/events", "/events/2004"})
    ::mkdir((stage + d).c_str(), 0755);
  ::mkdir(source.c_str(), 0755);
  ::mkdir((source + "/retrosheet-events").c_str(), 0755);
  writeFile(stage + "/lahman/Teams.csv", "yearID,lgID,teamID,franchID,divID\n2004,AL,BOS,BOS,E\n");
  writeFile(stage + "/lahman/SeriesPost.csv", "yearID,round,teamIDwinner\n");
  writeFile(stage + "/lahman/People.csv", "playerID,nameFirst\n");
  writeFile(stage + "/misc/ballparks.csv", "PARKID,NAME\n");
  writeFile(stage + "/misc/teams.csv", "TEAM,LEAGUE,CITY,NICKNAME\n");
  for (int y = 1871; y <= 2024; ++y)
    writeFile(stage + "/gamelog/GL" + std::to_string(y) + ".TXT", "\"" + std::to_string(y) + "0501\",\"0\"\n");
  for (const char* post : {"GLWS", "GLLC", "GLDV", "GLWC"}) writeFile(stage + "/gamelog/" + post + ".TXT", "\"x\"\n");
  writeFile(stage + "/events/2004/2004BOS.EVA", "id,BOS200404160\nversion,2\ninfo,visteam,BAL\n");
  std::string tar = "tar -cJf " + source;
  int rc = std::system((tar + "/lahman.tar.xz -C " + stage + " lahman && " + tar + "/retrosheet-misc.tar.xz -C " +
                        stage + " misc && " + tar + "/retrosheet-gamelogs.tar.xz -C " + stage + " gamelog && " + tar +
                        "/retrosheet-events/retrosheet-events-2004.tar.xz -C " + stage + "/events 2004")
                           .c_str());
  EXPECT_EQ(rc, 0) << "tar could not make the test archives";
  return source;
}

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

// A damaged file in a prepared cache is found (by size at once, by checksum when prepare runs) and repaired by
// unpacking its archive again; "up to date" is said only of a cache whose every file is as unpacked.
TEST(DataCache, PrepareRepairsDamagedFiles) {
  std::string dir = tempDir();
  std::string source = makeSource(dir), cacheDir = dir + "/cache";
  DataCache cache(source, cacheDir);
  std::string error;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(cache.prepare(&error)) << error;
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(cache.isPrepared());
  EXPECT_EQ(cache.manifest().size(), 164u) << "every unpacked file is recorded";

  struct {
    const char* what;
    const char* file;
    bool sizeChanges;  // seen without reading the file
    void (*damage)(const std::string& path);
  } cases[] = {
      {"truncated", "gamelog/GL2004.TXT", true, [](const std::string& p) { writeFile(p, "\"2004"); }},
      {"a byte changed", "events/2004/2004BOS.EVA", false,
       [](const std::string& p) {
         std::string t = readFile(p);
         t[5] = 'X';
         writeFile(p, t);
       }},
      {"removed", "lahman/People.csv", true, [](const std::string& p) { std::remove(p.c_str()); }},
  };
  for (auto& k : cases) {
    std::string path = cacheDir + "/" + k.file;
    std::string good = readFile(path);
    k.damage(path);
    EXPECT_EQ(cache.isPrepared(), !k.sizeChanges) << k.what;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(cache.prepare(&error)) << k.what << ": " << error;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("damaged"), std::string::npos) << k.what << ": " << out;
    EXPECT_NE(out.find(k.file), std::string::npos) << k.what << ": the file is not named: " << out;
    EXPECT_EQ(out.find("up to date"), std::string::npos) << k.what << ": " << out;
    EXPECT_EQ(readFile(path), good) << k.what << ": not repaired";
    EXPECT_TRUE(cache.isPrepared()) << k.what;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(cache.prepare(&error));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("up to date"), std::string::npos) << k.what;
  }
}

// prepare records what each file feeds from the bytes it unpacked, and a manifest made before it did is given
// them without unpacking anything again.
TEST(DataCache, PrepareRecordsWhatEachFileFeeds) {
  std::string dir = tempDir();
  std::string source = makeSource(dir), cacheDir = dir + "/cache";
  DataCache cache(source, cacheDir);
  std::string error;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(cache.prepare(&error)) << error;
  testing::internal::GetCapturedStdout();
  const std::pair<const char*, const char*> feeds[] = {{"gamelog/GL1871.TXT", "1871"},
                                                       {"gamelog/GLWS.TXT", "-"},
                                                       {"lahman/Teams.csv", "*"},
                                                       {"events/2004/2004BOS.EVA", "2004"}};
  auto records = cache.manifest();
  for (auto& [rel, fed] : feeds) EXPECT_EQ(records[rel].feeds, fed) << rel;

  // The manifest as it was written before it said what each file feeds.
  const std::string manifestPath = cacheDir + "/.almanac-manifest";
  std::string old, text = readFile(manifestPath);
  for (size_t line = 0; line < text.size();) {
    size_t nl = text.find('\n', line);
    std::string l = text.substr(line, nl - line);
    old += l.substr(0, l.rfind(' ')) + "\n";
    line = nl + 1;
  }
  writeFile(manifestPath, old);
  EXPECT_FALSE(cache.isPrepared()) << "a manifest without feeds is taken as prepared";
  testing::internal::CaptureStdout();
  ASSERT_TRUE(cache.prepare(&error)) << error;
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("unpacking"), std::string::npos) << out;
  EXPECT_TRUE(cache.isPrepared());
  records = cache.manifest();
  for (auto& [rel, fed] : feeds) EXPECT_EQ(records[rel].feeds, fed) << rel << ", given again";
}

// The sum of bytes in memory (what the server checks as it reads) is the sum prepare recorded of the file,
// at every length around the 8-byte words and the 1 MB read buffer.
TEST(DataCache, ChecksumOfBytesIsTheChecksumOfTheirFile) {
  std::string dir = tempDir();
  for (size_t size : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{1} << 20, (size_t{1} << 20) + 5,
                      (size_t{3} << 20) + 8}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string path = dir + "/bytes";
    writeFile(path, bytes);
    uint64_t fileSize = 0, fileSum = 0;
    std::string error;
    ASSERT_TRUE(DataCache::digestFile(path, fileSize, fileSum, &error)) << error;
    EXPECT_EQ(fileSize, size);
    EXPECT_EQ(DataCache::checksumOf(bytes), fileSum) << size << " bytes";
    if (size == 0) continue;
    std::string changed = bytes;
    changed[size / 2] = static_cast<char>(changed[size / 2] ^ 1);
    EXPECT_NE(DataCache::checksumOf(changed), fileSum) << size << " bytes, one bit changed";
  }
}

// A source folder the user may not read is reported as such, not as a missing archive.
TEST(DataCache, UnreadableSourceIsNotCalledMissing) {
  std::string dir = tempDir();
  std::string source = makeSource(dir);
  ::chmod(dir.c_str(), 0755);
  ::chmod(source.c_str(), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    // Permissions bind everyone but root: the check runs as an ordinary user.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    std::string error;
    DataCache cache(source, "/tmp/zephlin-unreadable-" + std::to_string(::getpid()));
    cache.prepare(&error);
    ssize_t n = ::write(fds[1], error.data(), error.size());
    _exit(n >= 0 ? 0 : 4);
  }
  ::close(fds[1]);
  std::string error;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) error.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod(source.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check could not run as an ordinary user";
  EXPECT_EQ(error.find("missing"), std::string::npos) << error;
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_NE(error.find("permissions"), std::string::npos) << "the message says what to do: " << error;
}

}  // namespace
