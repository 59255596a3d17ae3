// An event file damaged or gone after start-up: the games it holds fail (503, never cacheable, logged) instead
// of being served for a year without their play-by-play, and are served right again once the file is good. A
// file changed to the same size, an event file or a game log, is found by its checksum and never served.
#include "DataCache.h"
#include "DocumentStore.h"
#include "GameLogField.h"
#include "PlayByPlay.h"
#include "RawHttp.h"
#include "TestServer.h"
#include "ToolsTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using namespace toolstest;

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A folder of the test's own holding a copy of 2004's unpacked event files, and what prepare recorded of them.
struct seasonEventsCopy {
  std::string root, events;
  std::map<std::string, PlayByPlay::Expected> expected;
};

void copy2004Events(const std::string& name, seasonEventsCopy& c) {
  std::string tmpl = "/tmp/" + name + "-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl.data()));
  c.root = tmpl;
  c.events = c.root + "/events";
  fs::create_directories(c.events);
  fs::copy(cacheDir() + "/events/2004", c.events + "/2004", fs::copy_options::recursive);
  for (const auto& [rel, r] : DataCache(ZEPHLIN_TEST_SOURCE, cacheDir()).manifest())
    if (rel.compare(0, 12, "events/2004/") == 0) c.expected[rel.substr(7)] = {r.size, r.checksum};
  ASSERT_FALSE(c.expected.empty()) << "the data cache has no manifest";
}

TEST(DamagedData, AGameWhoseEventFileIsDamagedFailsUntilTheFileIsGood) {
  seasonEventsCopy copy;
  ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-damaged", copy));
  const std::string& events = copy.events;
  const auto& expected = copy.expected;

  PlayByPlay playByPlay(events, expected);
  DocumentStore store(data(), &playByPlay);
  TestServer server(store);
  auto get = [&](const std::string& id) {
    RawHttp c(server.port());
    c.send(RawHttp::get("/" + id + ".xml"));
    return c.read(20000);
  };
  auto reference = [](const std::string& id) {
    std::shared_ptr<const DocumentStore::Document> doc;
    TestServer::sharedStore().find("/" + id + ".xml", doc);
    return doc ? doc->body : "";
  };
  const std::string file = events + "/2004/2004BOS.EVA";
  const std::string good = readAll(file);
  std::vector<std::string> ids;
  for (size_t p = good.find("\nid,"); p != std::string::npos; p = good.find("\nid,", p + 1))
    ids.push_back(good.substr(p + 4, 12));
  ASSERT_GT(ids.size(), 70u);
  const std::string first = ids[0], later = ids[70], last = ids.back();

  auto expectFailure = [&](const std::string& id, const char* what) {
    testing::internal::CaptureStderr();
    auto r = get(id);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.ok) << what;
    EXPECT_EQ(r.status, 503) << what;
    EXPECT_EQ(r.header("cache-control"), "no-store") << what;
    EXPECT_EQ(r.header("etag"), "") << what;
    EXPECT_NE(log.find("2004BOS.EVA"), std::string::npos) << what << ": not logged: " << log;
  };
  auto expectRight = [&](const std::string& id, const char* what) {
    auto r = get(id);
    ASSERT_TRUE(r.ok) << what;
    EXPECT_EQ(r.status, 200) << what;
    EXPECT_NE(r.body.find("<playbyplay>"), std::string::npos) << what;
    EXPECT_TRUE(r.body == reference(id)) << what << ": other bytes than from the good file";
    EXPECT_EQ(r.header("cache-control"), "public, max-age=31536000, immutable") << what;
  };

  // Damaged before its season is read.
  writeAll(file, good.substr(0, good.size() / 3));
  expectFailure(first, "truncated before the season was read");
  expectFailure(first, "asked again");
  writeAll(file, good);
  expectRight(first, "the file good again");

  // Damaged, then gone, after its season was read.
  writeAll(file, good.substr(0, good.size() / 3));
  expectFailure(later, "truncated after the season was read");
  fs::remove(file);
  expectFailure(last, "removed after the season was read");
  writeAll(file, good);
  expectRight(later, "the file back");
  expectRight(last, "the file back");
  fs::remove_all(copy.root);
}

// Changes one byte of a file in place, keeping its size.
void changeByte(const std::string& path, size_t at, char to) {
  std::string text = readAll(path);
  ASSERT_LT(at, text.size());
  text[at] = to;
  writeAll(path, text);
}

struct Answer {
  int status = 0;
  std::string cacheControl, etag, body, log;
};

Answer fetch(int port, const std::string& path) {
  testing::internal::CaptureStderr();
  RawHttp c(port);
  c.send(RawHttp::get(path));
  auto r = c.read(20000);
  Answer a;
  a.log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(r.ok) << path << ": no answer";
  a.status = r.status;
  a.cacheControl = r.header("cache-control");
  a.etag = r.header("etag");
  a.body = r.body;
  return a;
}

void expectRefused(const Answer& a, const std::string& what, const std::string& file) {
  EXPECT_EQ(a.status, 503) << what;
  EXPECT_EQ(a.cacheControl, "no-store") << what;
  EXPECT_EQ(a.etag, "") << what;
  EXPECT_NE(a.log.find(file), std::string::npos) << what << ": the file is not named: " << a.log;
}

// One pitch count of the last game of the 2004 World Series changed from 2-1 to 3-0, the file's size kept:
// found whether the season's files were read before or after the change.
TEST(DamagedData, AnEventFileChangedToTheSameSizeIsNeverServed) {
  const std::string game = "SLN200410270";
  for (bool readFirst : {false, true}) {
    const std::string when = readFirst ? "changed after its season was read" : "changed before its season was read";
    seasonEventsCopy copy;
    ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-samesize", copy));
    const std::string& events = copy.events;
    const auto& expected = copy.expected;
    PlayByPlay playByPlay(events, expected);
    DocumentStore store(data(), &playByPlay);
    TestServer server(store);

    const std::string file = events + "/2004/2004WS.EVE";
    const std::string good = readAll(file);
    size_t at = good.find("id," + game);
    ASSERT_NE(at, std::string::npos);
    at = good.find(",21,", good.find("\nplay,", at));
    ASSERT_NE(at, std::string::npos) << "no play of " << game << " at a 2-1 count";

    std::shared_ptr<const DocumentStore::Document> reference;
    TestServer::sharedStore().find("/" + game + ".xml", reference);
    ASSERT_TRUE(reference);
    if (readFirst) {
      EXPECT_EQ(fetch(server.port(), "/BOS200410230.xml").status, 200) << when << ": another game of the file";
    }
    const size_t keptBefore = store.cachedDocuments();
    changeByte(file, at + 1, '3');
    changeByte(file, at + 2, '0');
    ASSERT_EQ(readAll(file).size(), good.size());
    for (int ask = 0; ask < 2; ++ask) expectRefused(fetch(server.port(), "/" + game + ".xml"), when, "2004WS.EVE");
    EXPECT_EQ(store.cachedDocuments(), keptBefore) << when << ": a document of changed bytes was kept";

    writeAll(file, good);
    Answer right = fetch(server.port(), "/" + game + ".xml");
    EXPECT_EQ(right.status, 200) << when << ", then the file good again";
    EXPECT_TRUE(right.body == reference->body) << when << ": other bytes than from the good file";
    EXPECT_EQ(right.cacheControl, "public, max-age=31536000, immutable") << when;
    fs::remove_all(copy.root);
  }
}

// Where a field starts in the line of a game log that holds a game (date, number and home team of its id).
size_t gameLogField(const std::string& text, const std::string& id, int field) {
  for (size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
    std::vector<size_t> starts{line};
    for (size_t p = line; starts.size() <= 10 && (p = text.find(',', p)) != std::string::npos;) starts.push_back(++p);
    if (starts.size() <= 10) break;
    auto at = [&](int i) { return text.substr(starts[i], starts[i + 1] - starts[i] - 1); };
    if (at(0) == "\"" + id.substr(3, 8) + "\"" && at(1) == "\"" + id.substr(11) + "\"" &&
        at(GameLogField::Team[1]) == "\"" + id.substr(0, 3) + "\"") {
      size_t p = line;
      for (int i = 0; i < field; ++i) p = text.find(',', p) + 1;
      return p;
    }
  }
  return std::string::npos;
}

// Where a field starts in the first line of a CSV table that begins with prefix.
size_t csvField(const std::string& text, const std::string& prefix, int field) {
  size_t p = text.find("\n" + prefix);
  if (p == std::string::npos) return p;
  ++p;
  for (int i = 0; i < field; ++i) p = text.find(',', p) + 1;
  return p;
}

// A file of the data changed to the same size is found as it is read at start-up: every document that may be
// made from it is refused, the others are served as ever. A changed line of a game log may move a game to
// another club or day, so every document of the years the log holds is refused.
TEST(DamagedData, AFileReadAtStartUpChangedToTheSameSizeIsNeverServed) {
  struct {
    const char* what;
    std::string file;  // below the cache folder
    std::function<size_t(const std::string&)> where;
    std::string from, to;
    std::vector<std::string> refused, served;
  } cases[] = {
      {"a 1975 score",
       "gamelog/GL1975.TXT",
       [](const std::string& t) { return gameLogField(t, "BOS197504080", GameLogField::Score[0]); },
       "",
       "9",
       {"/BOS197504080.xml", "/BOS1975.xml", "/MIL1975.xml", "/NYA1975.xml", "/BOS.xml"},
       {"/ARI.xml", "/BOS1976.xml", "/BAL197604100.xml", "/BOS2004.xml"}},
      // After the Databank's last season the statistics are totalled from the logs: the club documents of that
      // league depend on them too.
      {"a 2022 score",
       "gamelog/GL2022.TXT",
       [](const std::string& t) { return gameLogField(t, "BOS202204150", GameLogField::Score[0]); },
       "",
       "9",
       {"/BOS202204150.xml", "/BOS2022.xml", "/BOS.xml", "/NYA.xml"},
       {"/BOS1975.xml", "/BOS2021.xml", "/MON.xml"}},
      // The visitors of World Series 2004 game 1 made another club: the Cardinals' season would lose the game.
      // Which line changed is not known, so every year with a World Series is refused.
      {"a club code in a post-season log",
       "gamelog/GLWS.TXT",
       [](const std::string& t) { return gameLogField(t, "BOS200410230", GameLogField::Team[0]) + 1; },
       "SLN",
       "SLA",
       {"/BOS200410230.xml", "/SLN2004.xml", "/SLN.xml", "/BOS2004.xml", "/BOS.xml", "/SLN200410270.xml", "/KC1.xml",
        "/NYA192704150.xml"},
       {"/BOS1904.xml", "/NYA1994.xml", "/PRO.xml"}},
      // The Red Sox of 2004 won 98: the club tables feed every document.
      {"a won-lost in the Databank's teams",
       "lahman/Teams.csv",
       [](const std::string& t) { return csvField(t, "2004,AL,BOS,", 8); },
       "98",
       "99",
       {"/BOS.xml", "/BOS2004.xml", "/BOS200410230.xml", "/KC1.xml"},
       {}},
  };
  const auto manifest = DataCache(ZEPHLIN_TEST_SOURCE, cacheDir()).manifest();
  ASSERT_FALSE(manifest.empty()) << "the data cache has no manifest";
  for (auto& k : cases) {
    char tmpl[] = "/tmp/zephlin-changed-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    const std::string root = tmpl;
    // A copy of the cache that shares every file but the changed one.
    const std::string changedDir = k.file.substr(0, k.file.find('/')), name = k.file.substr(k.file.find('/') + 1);
    for (const char* dir : {"lahman", "misc", "gamelog"}) {
      if (dir != changedDir) {
        fs::create_directory_symlink(cacheDir() + "/" + dir, root + "/" + dir);
        continue;
      }
      fs::create_directory(root + "/" + dir);
      for (const auto& e : fs::directory_iterator(cacheDir() + "/" + dir))
        if (e.path().filename() != name)
          fs::create_symlink(e.path(), root + "/" + dir + "/" + e.path().filename().string());
    }
    const std::string file = root + "/" + k.file;
    fs::copy_file(cacheDir() + "/" + k.file, file);

    std::string text = readAll(file);
    const size_t at = k.where(text);
    ASSERT_NE(at, std::string::npos) << k.what << ": nothing to change";
    const std::string from = k.from.empty() ? text.substr(at, k.to.size()) : k.from;
    ASSERT_EQ(text.compare(at, from.size(), from), 0) << k.what;
    ASSERT_NE(from, k.to) << k.what;
    ASSERT_NE(std::string(",\"").find(text[at + k.to.size()]), std::string::npos) << k.what << ": another width";
    text.replace(at, k.to.size(), k.to);
    writeAll(file, text);

    BaseballData changed;
    std::string error;
    ASSERT_TRUE(changed.load(root, false, &error, &manifest)) << k.what << ": " << error;
    ASSERT_EQ(changed.damagedFiles().size(), 1u) << k.what;
    EXPECT_NE(changed.damagedFiles()[0].find(name), std::string::npos) << k.what;
    DocumentStore store(changed, nullptr);
    TestServer server(store);
    for (const std::string& path : k.refused) expectRefused(fetch(server.port(), path), k.what + (": " + path), name);
    EXPECT_EQ(store.cachedDocuments(), 0u) << k.what << ": a document of changed bytes was kept";
    for (const std::string& path : k.served) {
      Answer a = fetch(server.port(), path);
      EXPECT_EQ(a.status, 200) << k.what << ": " << path;
      std::shared_ptr<const DocumentStore::Document> reference;
      TestServer::sharedStore().find(path, reference);
      ASSERT_TRUE(reference) << path;
      EXPECT_TRUE(a.body == reference->body) << k.what << ": " << path << " differs from the intact data's";
      EXPECT_EQ(a.cacheControl, "public, max-age=31536000, immutable") << k.what << ": " << path;
    }
    fs::remove_all(root);
  }
}

// A season's files that cannot be read, or a roster changed to the same size: the season is never read in
// part. Its games fail until the files are good, and are then served whole.
TEST(DamagedData, ASeasonIsReadWholeOrNotAtAll) {
  const std::string game = "BOS200410230";
  struct {
    const char* what;
    const char* file;
    bool withoutManifest;  // found without the record of what was unpacked
    std::function<void(const std::string& path)> damage;
  } cases[] = {
      {"a roster changed to the same size", "BOS2004.ROS", false,
       [](const std::string& path) {
         std::string text = readAll(path);
         size_t at = text.find(",Ortiz,");
         ASSERT_NE(at, std::string::npos);
         text[at + 1] = 'A';
         writeAll(path, text);
       }},
      {"an event file that is a folder", "2004BOS.EVA", true,
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       }},
      {"an event file that is a link to nothing", "2004WS.EVE", true,
       [](const std::string& path) {
         fs::remove(path);
         fs::create_symlink(path + ".gone", path);
       }},
      {"a roster that is a link to nothing", "SLN2004.ROS", true,
       [](const std::string& path) {
         fs::remove(path);
         fs::create_symlink(path + ".gone", path);
       }},
  };
  std::shared_ptr<const DocumentStore::Document> reference;
  TestServer::sharedStore().find("/" + game + ".xml", reference);
  ASSERT_TRUE(reference);
  for (auto& k : cases) {
    for (bool manifest : {true, false}) {
      if (!manifest && !k.withoutManifest) continue;
      const std::string what = std::string(k.what) + (manifest ? "" : ", no manifest");
      seasonEventsCopy copy;
      ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-whole", copy));
      PlayByPlay playByPlay(copy.events, manifest ? copy.expected : std::map<std::string, PlayByPlay::Expected>{});
      DocumentStore store(data(), &playByPlay);
      TestServer server(store);
      const std::string path = copy.events + "/2004/" + k.file;
      const std::string good = readAll(path);
      ASSERT_NO_FATAL_FAILURE(k.damage(path));
      for (int ask = 0; ask < 2; ++ask) expectRefused(fetch(server.port(), "/" + game + ".xml"), what, k.file);
      EXPECT_EQ(store.cachedDocuments(), 0u) << what << ": a document of a season read in part was kept";
      fs::remove_all(path);
      writeAll(path, good);
      Answer right = fetch(server.port(), "/" + game + ".xml");
      EXPECT_EQ(right.status, 200) << what << ", then the file good again";
      EXPECT_TRUE(right.body == reference->body) << what << ": other bytes than from the good files";
      fs::remove_all(copy.root);
    }
  }
}

}  // namespace
