#include "DataCache.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <atomic>
#include <csignal>
#include <new>
#include <vector>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Running out of memory, planted: once gFailFrom allocations have been made, every one more fails.
std::atomic<long> gAllocations{0};
long gFailFrom = -1;

// The replacements pair malloc with free throughout, which the compiler cannot see through; every form is
// replaced, so that none is freed by another allocator's delete (the nothrow new of std::stable_sort's buffer).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (gAllocations.fetch_add(1, std::memory_order_relaxed) >= gFailFrom && gFailFrom >= 0) throw std::bad_alloc();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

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
  writeFile(stage + "/events/2004/BOS2004.ROS", "ortid001,Ortiz,David,L,L,BOS,1B\n");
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
  // What the decompressor said, not a guess.
  EXPECT_NE(error.find("File format not recognized"), std::string::npos) << error;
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
  EXPECT_EQ(cache.manifest().size(), 165u) << "every unpacked file is recorded";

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

// prepare records what each file feeds from the bytes it unpacked.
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

// Runs fn in a child process as an ordinary user (permissions bind everyone but root), returning what it wrote;
// owned (when given) is the child's while it runs.
std::string asOrdinaryUser(const std::string& owned, std::string (*fn)(const std::string&), const std::string& arg,
                           int& status) {
  if (::geteuid() == 0 && !owned.empty()) {
    EXPECT_EQ(std::system(("chown -R 65534:65534 " + owned).c_str()), 0);
  }
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
    std::string said = fn(arg);
    ssize_t n = ::write(fds[1], said.data(), said.size());
    _exit(n >= 0 ? 0 : 4);
  }
  ::close(fds[1]);
  std::string said;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  ::waitpid(pid, &status, 0);
  if (::geteuid() == 0 && !owned.empty()) {
    EXPECT_EQ(std::system(("chown -R 0:0 " + owned).c_str()), 0);
  }
  return said;
}

// A source folder the user may not read is reported as such, not as a missing archive.
TEST(DataCache, UnreadableSourceIsNotCalledMissing) {
  std::string dir = tempDir();
  std::string source = makeSource(dir);
  ::chmod(dir.c_str(), 0755);
  ::chmod(source.c_str(), 0);
  int status = 0;
  std::string error = asOrdinaryUser(
      "",
      [](const std::string& source) -> std::string {
        std::string error;
        DataCache cache(source, "/tmp/zephlin-unreadable-" + std::to_string(::getpid()));
        cache.prepare(&error);
        return error;
      },
      source, status);
  ::chmod(source.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the check could not run as an ordinary user";
  EXPECT_EQ(error.find("missing"), std::string::npos) << error;
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_NE(error.find("permissions"), std::string::npos) << "the message says what to do: " << error;
}

const char* kRecord = "/.almanac-manifest";
const char* kStamp = "/.almanac-prepared";
const char* kEvents = "events/2004/2004BOS.EVA";

// prepare, with what it says on standard output.
bool prepareSaying(DataCache& cache, std::string& out, std::string& error) {
  testing::internal::CaptureStdout();
  bool ok = cache.prepare(&error);
  out = testing::internal::GetCapturedStdout();
  return ok;
}

std::string differences(const std::map<std::string, DataCache::FileRecord>& a,
                        const std::map<std::string, DataCache::FileRecord>& b) {
  if (a.size() != b.size()) return std::to_string(a.size()) + " files, not " + std::to_string(b.size());
  for (const auto& [rel, r] : a) {
    auto it = b.find(rel);
    if (it == b.end()) return rel + " is not recorded";
    const auto& o = it->second;
    if (r.size != o.size || r.checksum != o.checksum || r.archive != o.archive || r.feeds != o.feeds)
      return rel + " is recorded otherwise";
  }
  return {};
}

// The line of the record that starts with head and holds word, as its words.
size_t findLine(const std::string& text, const std::string& head, const std::string& word) {
  for (size_t pos = 0; pos < text.size();) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl - pos);
    if (line.compare(0, head.size(), head) == 0 && (" " + line + " ").find(" " + word + " ") != std::string::npos)
      return pos;
    pos = nl + 1;
  }
  ADD_FAILURE() << "no line " << head << "... " << word << " in the record";
  return std::string::npos;
}

std::vector<std::string> wordsAt(const std::string& text, size_t pos) {
  std::vector<std::string> words;
  std::istringstream in(text.substr(pos, text.find('\n', pos) - pos));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void replaceLine(std::string& text, size_t pos, const std::vector<std::string>& words) {
  std::string line;
  for (auto& w : words) line += (line.empty() ? "" : " ") + w;
  text.replace(pos, text.find('\n', pos) - pos, line);
}

void editColumn(std::string& text, size_t column, const std::string& value) {
  size_t pos = findLine(text, "file ", kEvents);
  auto words = wordsAt(text, pos);
  words[column] = value;
  replaceLine(text, pos, words);
}

void eraseLine(std::string& text, size_t pos) { text.erase(pos, text.find('\n', pos) + 1 - pos); }

// Adds n to the count of files an archive's listing declares.
void recount(std::string& text, const std::string& archive, int n) {
  size_t pos = findLine(text, "archive ", archive);
  auto words = wordsAt(text, pos);
  words[4] = std::to_string(std::stoi(words[4]) + n);
  replaceLine(text, pos, words);
}

// The record's checksum and the stamp made to agree with an edited record, as a hand that knows the format would.
void resum(std::string& text, const std::string& cacheDir) {
  size_t endAt = text.rfind("\nend ") + 1;
  size_t files = 0;
  for (size_t pos = 0; (pos = text.find("\nfile ", pos)) != std::string::npos; ++pos) ++files;
  char sum[24];
  std::snprintf(sum, sizeof sum, "%016llx",
                static_cast<unsigned long long>(DataCache::checksumOf(std::string_view(text).substr(0, endAt))));
  text = text.substr(0, endAt) + "end " + std::to_string(files) + " " + sum + "\n";
  std::string stamp = readFile(cacheDir + kStamp);
  stamp = stamp.substr(0, stamp.rfind("record ")) + "record " + sum + "\n";
  writeFile(cacheDir + kStamp, stamp);
}

// A record that fails its proof is no record: manifest() gives nothing and says why, and prepare says so and
// unpacks everything again, mending the event file changed beside it. A hand that also makes the checksum and
// the stamp agree is still caught by the listings, or, where the record is consistent, by the file checks.
TEST(DataCache, ARecordThatFailsItsProofIsNoRecord) {
  std::string dir = tempDir();
  std::string source = makeSource(dir), cacheDir = dir + "/cache";
  DataCache cache(source, cacheDir);
  std::string error, out;
  ASSERT_TRUE(prepareSaying(cache, out, error)) << error;
  const auto intact = cache.manifest();
  const std::string record = readFile(cacheDir + kRecord), stamp = readFile(cacheDir + kStamp);
  const std::string events = readFile(cacheDir + "/" + kEvents);
  ASSERT_FALSE(intact.empty());

  using Edit = void (*)(std::string&);
  struct {
    const char* what;
    Edit edit;
    Edit editStamp;
    bool resummed;
    const char* why;  // nullptr: consistent, so manifest() believes it (the checksums are no signature)
  } cases[] = {
      {"cut to half", [](std::string& t) { t.resize(t.size() / 2); }, nullptr, false, "cut short"},
      {"emptied", [](std::string& t) { t.clear(); }, nullptr, false, "empty"},
      {"a line deleted", [](std::string& t) { eraseLine(t, findLine(t, "file ", kEvents)); }, nullptr, false,
       "checksum"},
      {"a line deleted", [](std::string& t) { eraseLine(t, findLine(t, "file ", kEvents)); }, nullptr, true,
       "has no line for events/2004/2004BOS.EVA"},
      {"a line doubled",
       [](std::string& t) {
         size_t pos = findLine(t, "file ", kEvents);
         t.insert(pos, t.substr(pos, t.find('\n', pos) + 1 - pos));
       },
       nullptr, true, "lists events/2004/2004BOS.EVA twice"},
      {"a listing's line deleted", [](std::string& t) { eraseLine(t, findLine(t, "- ", kEvents)); }, nullptr, true,
       "lists events/2004/2004BOS.EVA, which no archive's listing holds"},
      {"a listing's line and the file's deleted",
       [](std::string& t) {
         eraseLine(t, findLine(t, "- ", kEvents));
         eraseLine(t, findLine(t, "file ", kEvents));
       },
       nullptr, true, "lists only part of retrosheet-events-2004.tar.xz"},
      {"the size edited", [](std::string& t) { editColumn(t, 1, "41"); }, nullptr, false, "checksum"},
      {"the size edited", [](std::string& t) { editColumn(t, 1, "41"); }, nullptr, true, nullptr},
      {"the checksum edited", [](std::string& t) { editColumn(t, 2, "0123456789abcdef"); }, nullptr, false, "checksum"},
      {"the checksum edited", [](std::string& t) { editColumn(t, 2, "0123456789abcdef"); }, nullptr, true, nullptr},
      {"the archive edited", [](std::string& t) { editColumn(t, 3, "lahman.tar.xz"); }, nullptr, false, "checksum"},
      {"the archive edited", [](std::string& t) { editColumn(t, 3, "lahman.tar.xz"); }, nullptr, true,
       "names lahman.tar.xz for events/2004/2004BOS.EVA, which retrosheet-events-2004.tar.xz holds"},
      {"the path edited", [](std::string& t) { editColumn(t, 4, "events/2004/2004BOX.EVA"); }, nullptr, true,
       "lists events/2004/2004BOX.EVA, which no archive's listing holds"},
      {"the feeds edited", [](std::string& t) { editColumn(t, 5, "2005"); }, nullptr, false, "checksum"},
      {"moved to another archive's listing",
       [](std::string& t) {
         eraseLine(t, findLine(t, "- ", kEvents));
         recount(t, "retrosheet-events-2004.tar.xz", -1);
         t.insert(findLine(t, "- ", "lahman/Teams.csv"), std::string("- ") + kEvents + "\n");
         recount(t, "lahman.tar.xz", 1);
         editColumn(t, 3, "lahman.tar.xz");
       },
       nullptr, true, nullptr},
      {"an older format",
       [](std::string& t) {
         std::string old;
         for (size_t pos = 0; (pos = t.find("\nfile ", pos)) != std::string::npos; ++pos)
           old += t.substr(pos + 6, t.find('\n', pos + 1) - pos - 5);
         t = old;
       },
       nullptr, false, "older format"},
      {"the stamp's archive edited", nullptr,
       [](std::string& s) { s.replace(s.find(" ") + 1, 1, s[s.find(" ") + 1] == '9' ? "8" : "9"); }, false,
       "disagrees with the stamp"},
      {"the stamp's record edited", nullptr,
       [](std::string& s) { s.replace(s.size() - 2, 1, s[s.size() - 2] == '0' ? "1" : "0"); }, false,
       "disagrees with the stamp"},
  };
  for (auto& k : cases) {
    std::string what = std::string(k.what) + (k.resummed ? ", checksum and stamp made to agree" : "");
    writeFile(cacheDir + kRecord, record);
    writeFile(cacheDir + kStamp, stamp);
    std::string changed = events;
    changed[5] = 'X';
    writeFile(cacheDir + "/" + kEvents, changed);
    std::string text = record;
    if (k.edit) k.edit(text);
    if (k.resummed) resum(text, cacheDir);
    writeFile(cacheDir + kRecord, text);
    if (k.editStamp) {
      std::string s = stamp;
      k.editStamp(s);
      writeFile(cacheDir + kStamp, s);
    }

    std::string why;
    auto believed = cache.manifest(&why);
    if (k.why) {
      EXPECT_TRUE(believed.empty()) << what << ": believed";
      EXPECT_NE(why.find(k.why), std::string::npos) << what << ": " << why;
      EXPECT_FALSE(cache.isPrepared()) << what;
    } else {
      EXPECT_FALSE(believed.empty()) << what << ": " << why;
    }
    ASSERT_TRUE(prepareSaying(cache, out, error)) << what << ": " << error;
    if (k.why) {
      EXPECT_NE(out.find(why + ": unpacking everything again"), std::string::npos) << what << ": " << out;
    } else {
      EXPECT_NE(out.find("damaged"), std::string::npos) << what << ": " << out;
    }
    EXPECT_EQ(readFile(cacheDir + "/" + kEvents), events) << what << ": the changed file is left";
    EXPECT_EQ(differences(cache.manifest(), intact), "") << what;
    EXPECT_TRUE(cache.isPrepared()) << what;
  }
}

// A folder (empty or not), a pipe, a link, or a file where a folder belongs, in a file's place (the record's and
// the stamp's too, which are never waited on): prepare puts the file back, whether it unpacks the one archive
// (the stamp agrees) or every one (no stamp).
TEST(DataCache, WhateverStandsInAFilesPlaceIsReplaced) {
  std::string dir = tempDir();
  std::string source = makeSource(dir), cacheDir = dir + "/cache";
  DataCache cache(source, cacheDir);
  std::string error, out;
  ASSERT_TRUE(prepareSaying(cache, out, error)) << error;
  const auto intact = cache.manifest();
  struct {
    const char* what;
    const char* file;
    void (*put)(const std::string& path);
  } cases[] = {
      {"a folder with a file in it", "lahman/Teams.csv",
       [](const std::string& p) {
         ::mkdir(p.c_str(), 0755);
         writeFile(p + "/inside", "x");
       }},
      {"an empty folder", "gamelog/GL1975.TXT", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }},
      {"a FIFO", kEvents, [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a link to a copy", "misc/teams.csv",
       [](const std::string& p) {
         writeFile(p + ".copy", "TEAM,LEAGUE,CITY,NICKNAME\n");
         EXPECT_EQ(::symlink((p + ".copy").c_str(), p.c_str()), 0);
       }},
      {"a link to nothing", "events/2004/BOS2004.ROS",
       [](const std::string& p) { EXPECT_EQ(::symlink("/nonexistent", p.c_str()), 0); }},
      {"a FIFO as the record", ".almanac-manifest", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a folder as the record", ".almanac-manifest",
       [](const std::string& p) {
         ::mkdir(p.c_str(), 0755);
         writeFile(p + "/inside", "x");
       }},
      {"a FIFO as the stamp", ".almanac-prepared", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a file in its folder's place", kEvents,
       [](const std::string& p) {
         std::string folder = p.substr(0, p.rfind('/'));
         EXPECT_EQ(std::system(("rm -r " + folder).c_str()), 0);
         writeFile(folder, "not a folder");
       }},
  };
  for (bool everything : {false, true}) {
    for (auto& k : cases) {
      std::string what = std::string(k.what) + (everything ? ", no stamp" : "");
      std::string path = cacheDir + "/" + k.file, good = readFile(path);
      std::remove(path.c_str());
      k.put(path);
      if (everything) std::remove((cacheDir + kStamp).c_str());
      EXPECT_FALSE(cache.isPrepared()) << what;
      EXPECT_TRUE(prepareSaying(cache, out, error)) << what << ": " << error;
      struct stat st;
      EXPECT_TRUE(::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) << what << ": not a file again";
      EXPECT_EQ(readFile(path), good) << what;
      EXPECT_EQ(differences(cache.manifest(), intact), "") << what;
      EXPECT_TRUE(cache.isPrepared()) << what;
    }
  }
}

// A file prepare cannot put in place (its folder read-only) is named with what to do; the record is still
// written and proven, with that file's line as unpacked, the files already in place stay, and no stamp says
// the cache is whole.
TEST(DataCache, APathItCannotWriteIsNamedAndTheRecordStillHoldsIt) {
  std::string dir = tempDir();
  std::string source = makeSource(dir), cacheDir = dir + "/cache";
  ::chmod(dir.c_str(), 0755);
  DataCache cache(source, cacheDir);
  std::string error, out;
  ASSERT_TRUE(prepareSaying(cache, out, error)) << error;
  const auto intact = cache.manifest();
  const std::string roster = readFile(cacheDir + "/events/2004/BOS2004.ROS");
  // No record to fall back on: everything is unpacked again, the files in the read-only folder included.
  writeFile(cacheDir + kRecord, "");
  std::remove((cacheDir + "/" + kEvents).c_str());
  ::chmod((cacheDir + "/events/2004").c_str(), 0555);
  int status = 0;
  error = asOrdinaryUser(
      cacheDir,
      [](const std::string& cacheDir) -> std::string {
        DataCache cache(cacheDir.substr(0, cacheDir.rfind('/')) + "/source", cacheDir);
        std::string error;
        if (::freopen("/dev/null", "w", stdout) == nullptr) return "no /dev/null";
        return cache.prepare(&error) ? "prepared" : error;
      },
      cacheDir, status);
  ::chmod((cacheDir + "/events/2004").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not run as an ordinary user";
  EXPECT_NE(error.find(cacheDir + "/" + kEvents + ": Permission denied"), std::string::npos) << error;
  EXPECT_NE(error.find("writable"), std::string::npos) << "the message says what to do: " << error;
  EXPECT_EQ(error.find("BOS2004.ROS"), std::string::npos) << "a file already in place is written again: " << error;
  std::string why;
  EXPECT_EQ(differences(cache.manifest(&why), intact), "") << why;
  EXPECT_EQ(readFile(cacheDir + "/events/2004/BOS2004.ROS"), roster);
  struct stat st;
  EXPECT_NE(::stat((cacheDir + kStamp).c_str(), &st), 0) << "a stamp says the cache is whole";
  EXPECT_FALSE(cache.isPrepared());

  ASSERT_TRUE(prepareSaying(cache, out, error)) << error;
  EXPECT_TRUE(cache.isPrepared());
  EXPECT_EQ(differences(cache.manifest(), intact), "");
}

// A prepare cut short, by a kill at any moment or by too little memory anywhere, leaves nothing that the next
// prepare cannot finish; short of memory, it says so instead of aborting.
TEST(DataCache, APrepareCutShortIsFinishedByTheNext) {
  std::string dir = tempDir();
  std::string source = makeSource(dir), cacheDir = dir + "/cache";
  DataCache cache(source, cacheDir);
  std::string error, out;
  ASSERT_TRUE(prepareSaying(cache, out, error)) << error;
  const auto intact = cache.manifest();
  const std::string events = readFile(cacheDir + "/" + kEvents);
  auto damage = [&] {
    std::remove((cacheDir + kStamp).c_str());
    std::string changed = events;
    changed[5] = 'X';
    writeFile(cacheDir + "/" + kEvents, changed);
  };
  auto finished = [&](const std::string& what) {
    EXPECT_TRUE(prepareSaying(cache, out, error)) << what << ": " << error;
    EXPECT_EQ(readFile(cacheDir + "/" + kEvents), events) << what;
    EXPECT_EQ(differences(cache.manifest(), intact), "") << what;
    EXPECT_TRUE(cache.isPrepared()) << what;
  };
  // limitBytes: the address space it may use; failFrom: the allocation from which on every one fails.
  auto child = [&](long limitBytes, long failFrom) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
      if (limitBytes > 0) {
        struct rlimit rl = {static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        ::setrlimit(RLIMIT_AS, &rl);
      }
      DataCache cache(source, cacheDir);
      std::string error;
      gAllocations = 0;
      gFailFrom = failFrom;
      bool ok = cache.prepare(&error);
      _exit(ok ? 0 : 1);
    }
    return pid;
  };
  for (int delayMs : {0, 1, 2, 5, 10, 20, 40, 80, 160}) {
    damage();
    pid_t pid = child(0, -1);
    ::usleep(static_cast<useconds_t>(delayMs) * 1000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    finished("killed after " + std::to_string(delayMs) + " ms");
  }
  // Short of memory from every part of a prepare on: the whole of it is counted once, then cut at points across it.
  damage();
  gAllocations = 0;
  finished("counting");
  const long all = gAllocations;
  std::vector<std::pair<std::string, std::pair<long, long>>> cuts;
  long sizeKb = 0;
  std::ifstream("/proc/self/statm") >> sizeKb;
  sizeKb *= ::sysconf(_SC_PAGESIZE) / 1024;
  // AddressSanitizer's own reservations fill the address space, and its report of running out hangs the child.
  if (!kAddressSanitizer)
    for (long extraMb : {-8L, 0L, 1L})
      cuts.push_back({"an address space of " + std::to_string(extraMb) + " MB beside the test's",
                      {(sizeKb + extraMb * 1024) * 1024, -1}});
  for (long k = 0; k <= 24; ++k) {
    long from = all * k / 24;
    cuts.push_back(
        {"every allocation failing from the " + std::to_string(from) + "th of " + std::to_string(all), {0, from}});
  }
  for (auto& [what, cut] : cuts) {
    damage();
    int status = 0;
    ::waitpid(child(cut.first, cut.second), &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << what << ": ended by signal " << WTERMSIG(status);
    finished(what);
  }
}

}  // namespace
