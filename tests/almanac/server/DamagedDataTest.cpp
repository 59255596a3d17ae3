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

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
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
  InputRecord::Files lines;
  std::shared_ptr<const InputRecord> record;
};

void copy2004Events(const std::string& name, seasonEventsCopy& c) {
  std::string tmpl = "/tmp/" + name + "-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl.data()));
  c.root = tmpl;
  c.events = c.root + "/events";
  fs::create_directories(c.events);
  fs::copy(cacheDir() + "/events/2004", c.events + "/2004", fs::copy_options::recursive);
  for (const auto& [rel, r] : DataCache(ZEPHLIN_TEST_SOURCE, cacheDir()).manifest())
    if (rel.compare(0, 12, "events/2004/") == 0) c.lines[rel] = r;
  ASSERT_FALSE(c.lines.empty()) << "the data cache has no manifest";
  c.record = std::make_shared<InputRecord>(c.lines);
}

TEST(DamagedData, AGameWhoseEventFileIsDamagedFailsUntilTheFileIsGood) {
  seasonEventsCopy copy;
  ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-damaged", copy));
  const std::string& events = copy.events;
  PlayByPlay playByPlay(copy.root, copy.record);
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
    PlayByPlay playByPlay(copy.root, copy.record);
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

// Changes text at where(text), from what stands there (or, with from empty, as many bytes as to holds) to to,
// keeping the size; false when there is nothing to change.
std::function<bool(std::string&)> replacing(std::function<size_t(const std::string&)> where, std::string from,
                                            std::string to) {
  return [=](std::string& text) {
    const size_t at = where(text);
    if (at == std::string::npos || at + to.size() > text.size()) return false;
    const std::string was = from.empty() ? text.substr(at, to.size()) : from;
    if (text.compare(at, was.size(), was) != 0 || was == to || was.size() != to.size()) return false;
    // A number is changed only within its width.
    if (from.empty() && std::string(",\"").find(text[at + to.size()]) == std::string::npos) return false;
    text.replace(at, to.size(), to);
    return true;
  };
}

std::function<size_t(const std::string&)> after(std::string mark, size_t offset = 0) {
  return [=](const std::string& t) {
    size_t p = t.find(mark);
    return p == std::string::npos ? p : p + offset;
  };
}

// A file of the data changed to the same size, or never recorded by prepare, is found as it is read at
// start-up: every document its recorded bytes fed is refused, the others are served as ever.
struct StartUpChange {
  const char* what;
  std::string file;                          // below the cache folder
  std::function<bool(std::string&)> change;  // null: the file is as unpacked, but missing from the record
  std::vector<std::string> refused, served;
};

void expectStartUpChangesRefused(const std::vector<StartUpChange>& cases) {
  const auto manifest = DataCache(ZEPHLIN_TEST_SOURCE, cacheDir()).manifest();
  ASSERT_FALSE(manifest.empty()) << "the data cache has no manifest";
  for (const auto& k : cases) {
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
    auto record = manifest;
    if (k.change) {
      std::string text = readAll(file);
      const size_t size = text.size();
      ASSERT_TRUE(k.change(text)) << k.what << ": nothing to change";
      ASSERT_EQ(text.size(), size) << k.what;
      writeAll(file, text);
    } else {
      ASSERT_EQ(record.erase(k.file), 1u) << k.what;
    }

    BaseballData changed;
    std::string error;
    const InputRecord judge(record);
    ASSERT_TRUE(changed.load(root, false, &error, &judge)) << k.what << ": " << error;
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

// A changed line of a game log may move a game to another club or day, so every document of the years the log
// held (as recorded) or now holds is refused.
TEST(DamagedData, AGameLogReadAtStartUpChangedToTheSameSizeIsNeverServed) {
  expectStartUpChangesRefused({
      {"a 1975 score",
       "gamelog/GL1975.TXT",
       replacing([](const std::string& t) { return gameLogField(t, "BOS197504080", GameLogField::Score[0]); }, "", "9"),
       {"/BOS197504080.xml", "/BOS1975.xml", "/MIL1975.xml", "/NYA1975.xml", "/BOS.xml"},
       {"/ARI.xml", "/BOS1976.xml", "/BAL197604100.xml", "/BOS2004.xml"}},
      // After the Databank's last season the statistics are totalled from the logs: the club documents of that
      // league depend on them too.
      {"a 2022 score",
       "gamelog/GL2022.TXT",
       replacing([](const std::string& t) { return gameLogField(t, "BOS202204150", GameLogField::Score[0]); }, "", "9"),
       {"/BOS202204150.xml", "/BOS2022.xml", "/BOS.xml", "/NYA.xml"},
       {"/BOS1975.xml", "/BOS2021.xml", "/MON.xml"}},
      // The visitors of World Series 2004 game 1 made another club: the Cardinals' season would lose the game.
      // Which line changed is not known, so every year the intact log held is refused.
      {"a club code in a post-season log",
       "gamelog/GLWS.TXT",
       replacing([](const std::string& t) { return gameLogField(t, "BOS200410230", GameLogField::Team[0]) + 1; }, "SLN",
                 "SLA"),
       {"/BOS200410230.xml", "/SLN2004.xml", "/SLN.xml", "/BOS2004.xml", "/BOS.xml", "/SLN200410270.xml", "/KC1.xml",
        "/NYA192704150.xml"},
       {"/BOS1904.xml", "/NYA1994.xml", "/PRO.xml"}},
      // Every 2009 World Series game moved to 2008: the changed bytes hold no 2009 game, the record does.
      {"the dates of a World Series moved to another year",
       "gamelog/GLWS.TXT",
       [](std::string& t) {
         int moved = 0;
         for (size_t p = t.find("\"2009"); p != std::string::npos; p = t.find("\"2009", p + 1))
           if (p == 0 || t[p - 1] == '\n') t[p + 4] = '8', ++moved;
         return moved == 6;
       },
       {"/NYA2009.xml", "/PHI2009.xml", "/NYA2008.xml", "/NYA.xml", "/PHI.xml", "/NYA200810280.xml"},
       {"/NYA1994.xml", "/PRO.xml"}},
      // Files prepare never recorded are refused as changed ones are.
      {"a game log that was never recorded",
       "gamelog/GL1975.TXT",
       nullptr,
       {"/BOS197504080.xml", "/BOS1975.xml", "/BOS.xml"},
       {"/ARI.xml", "/BOS1976.xml"}},
  });
}

// The tables feed every document. Each load of the data costs seconds under the sanitizers, so the tables and
// the logs are two tests that CTest runs side by side.
TEST(DamagedData, ATableReadAtStartUpChangedToTheSameSizeIsNeverServed) {
  const std::vector<std::string> everything = {"/BOS.xml", "/BOS2004.xml", "/BOS200410230.xml", "/KC1.xml",
                                               "/PRO1884.xml"};
  expectStartUpChangesRefused({
      // The Red Sox of 2004 won 98.
      {"a won-lost in the Databank's teams",
       "lahman/Teams.csv",
       replacing([](const std::string& t) { return csvField(t, "2004,AL,BOS,", 8); }, "98", "99"),
       everything,
       {}},
      {"a player's name", "lahman/People.csv", replacing(after(",David,Ortiz,", 3), "v", "h"), everything, {}},
      {"a series' wins",
       "lahman/SeriesPost.csv",
       replacing([](const std::string& t) { return csvField(t, "2004,WS,", 6); }, "4", "3"),
       everything,
       {}},
      {"a park's name", "misc/ballparks.csv", replacing(after("Fenway Park", 5), "y", "x"), everything, {}},
      {"a club's nickname", "misc/teams.csv", replacing(after("Boston,Red Sox", 8), "e", "a"), everything, {}},
      {"a table that was never recorded", "lahman/People.csv", nullptr, everything, {}},
  });
}

// A season's files that cannot be read, or a roster changed to the same size: the season is never read in
// part. Its games fail until the files are good, and are then served whole.
TEST(DamagedData, ASeasonIsReadWholeOrNotAtAll) {
  const std::string game = "BOS200410230";
  struct {
    const char* what;
    const char* file;
    std::function<void(const std::string& path)> damage;
    const char* logged;  // what the log must say beside the file's name
  } cases[] = {
      {"a roster changed to the same size", "BOS2004.ROS",
       [](const std::string& path) {
         std::string text = readAll(path);
         size_t at = text.find(",Ortiz,");
         ASSERT_NE(at, std::string::npos);
         text[at + 1] = 'A';
         writeAll(path, text);
       },
       "checksum"},
      {"an event file that is a folder", "2004BOS.EVA",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       },
       "not a regular file"},
      {"an event file that is a pipe", "2004SLN.EVN",
       [](const std::string& path) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
       },
       "not a regular file"},
      // Read to one byte past its recorded size, never whole.
      {"an event file as large as a disk", "2004WS.EVE",
       [](const std::string& path) { fs::resize_file(path, uint64_t(64) << 30); }, "bytes or more"},
      {"an event file that is a link to nothing", "2004WS.EVE",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_symlink(path + ".gone", path);
       },
       "No such file"},
      {"a roster that is a link to nothing", "SLN2004.ROS",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_symlink(path + ".gone", path);
       },
       "No such file"},
  };
  std::shared_ptr<const DocumentStore::Document> reference;
  TestServer::sharedStore().find("/" + game + ".xml", reference);
  ASSERT_TRUE(reference);
  for (auto& k : cases) {
    const std::string what = k.what;
    seasonEventsCopy copy;
    ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-whole", copy));
    PlayByPlay playByPlay(copy.root, copy.record);
    DocumentStore store(data(), &playByPlay);
    TestServer server(store);
    const std::string path = copy.events + "/2004/" + k.file;
    const std::string good = readAll(path);
    ASSERT_NO_FATAL_FAILURE(k.damage(path));
    for (int ask = 0; ask < 2; ++ask) {
      Answer a = fetch(server.port(), "/" + game + ".xml");
      expectRefused(a, what, k.file);
      EXPECT_NE(a.log.find(k.logged), std::string::npos) << what << ": " << a.log;
    }
    EXPECT_EQ(store.cachedDocuments(), 0u) << what << ": a document of a season read in part was kept";
    fs::remove_all(path);
    writeAll(path, good);
    Answer right = fetch(server.port(), "/" + game + ".xml");
    EXPECT_EQ(right.status, 200) << what << ", then the file good again";
    EXPECT_TRUE(right.body == reference->body) << what << ": other bytes than from the good files";
    fs::remove_all(copy.root);
  }
}

// A season is read from the files prepare recorded for it: another event file in its folder, even one that
// comes first and holds the same game, is never read into it; and with no record at all nothing is read.
TEST(DamagedData, ASeasonIsReadFromTheRecordedFilesAlone) {
  const std::string game = "BOS200410230";
  std::shared_ptr<const DocumentStore::Document> reference;
  TestServer::sharedStore().find("/" + game + ".xml", reference);
  ASSERT_TRUE(reference);
  seasonEventsCopy copy;
  ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-stray", copy));
  std::string series = readAll(copy.events + "/2004/2004WS.EVE");
  const size_t at = series.find("id," + game);
  ASSERT_NE(at, std::string::npos);
  std::string stray = series.substr(at, series.find("\nid,", at) - at + 1);
  const size_t visitors = stray.find("visteam,SLN");
  ASSERT_NE(visitors, std::string::npos);
  stray.replace(visitors + 8, 3, "NYA");
  writeAll(copy.events + "/2004/2004AAA.EVE", stray);

  {
    PlayByPlay playByPlay(copy.root, copy.record);
    DocumentStore store(data(), &playByPlay);
    TestServer server(store);
    Answer a = fetch(server.port(), "/" + game + ".xml");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body == reference->body) << "a file that was never unpacked was read into the season";
  }
  PlayByPlay unrecorded(copy.root, std::make_shared<InputRecord>());
  DocumentStore store(data(), &unrecorded);
  TestServer server(store);
  for (int ask = 0; ask < 2; ++ask) {
    Answer a = fetch(server.port(), "/" + game + ".xml");
    EXPECT_EQ(a.status, 503) << "a season read with nothing to hold its files to";
    EXPECT_NE(a.log.find("almanac prepare"), std::string::npos) << a.log;
  }
  fs::remove_all(copy.root);
}

// A line lost from the record while serving: the games its file or roster holds are refused, never served
// without their play-by-play or with their players named from elsewhere, and are whole again once the record
// has the line back, with no restart.
TEST(DamagedData, AGameWhoseFileTheRecordHasLostIsRefusedUntilTheRecordIsMended) {
  const struct {
    const char* what;
    const char* lost;  // below the season's folder
    const char* game;
    const char* named;  // in the log
  } cases[] = {
      {"the home club's event file", "2004BOS.EVA", "BOS200404090", "2004BOS.EV"},
      {"a post-season round's event file", "2004WS.EVE", "BOS200410230", "2004WS"},
      {"the home club's roster", "BOS2004.ROS", "BOS200404090", "BOS2004.ROS"},
      {"the visitors' roster", "TOR2004.ROS", "BOS200404090", "TOR2004.ROS"},
  };
  const std::string other = "SEA200404060";  // of neither club nor file
  seasonEventsCopy copy;
  ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-lost", copy));
  // The record's file names the line it has lost.
  const std::string recordFile = copy.root + "/record";
  writeAll(recordFile, "");
  auto record = std::make_shared<InputRecord>(
      [&](std::string*) {
        InputRecord::Files lines = copy.lines;
        lines.erase("events/2004/" + readAll(recordFile));
        return lines;
      },
      std::vector<std::string>{recordFile});
  // One season loader throughout, so that each case finds the season read from the record before it; a store
  // of each case's own, as a document once made is kept.
  PlayByPlay playByPlay(copy.root, record);
  auto expectWhole = [&](int port, const std::string& game, const std::string& what) {
    std::shared_ptr<const DocumentStore::Document> reference;
    TestServer::sharedStore().find("/" + game + ".xml", reference);
    ASSERT_TRUE(reference);
    ASSERT_NE(reference->body.find("<playbyplay>"), std::string::npos) << game;
    Answer a = fetch(port, "/" + game + ".xml");
    EXPECT_EQ(a.status, 200) << what << ": " << game;
    EXPECT_TRUE(a.body == reference->body) << what << ": " << game << " differs from the intact data's";
  };
  for (const auto& k : cases) {
    DocumentStore store(data(), &playByPlay);
    TestServer server(store);
    writeAll(recordFile, k.lost);
    for (int ask = 0; ask < 2; ++ask) {
      Answer a = fetch(server.port(), std::string("/") + k.game + ".xml");
      expectRefused(a, k.what, k.named);
      EXPECT_NE(a.log.find("almanac prepare"), std::string::npos) << k.what << ": " << a.log;
    }
    expectWhole(server.port(), other, k.what);
    writeAll(recordFile, "");
    expectWhole(server.port(), k.game, std::string(k.what) + ", then the record mended");
  }
  fs::remove_all(copy.root);
}

// A file taken away and put back while its season is read, as a repair does: each answer is the whole game
// or a 503, never a season read without it, and once the file stays the game is whole.
TEST(DamagedData, AFileGoneForAMomentWhileItsSeasonIsReadFailsTheSeason) {
  const std::string game = "BAL200404040";
  std::shared_ptr<const DocumentStore::Document> reference;
  TestServer::sharedStore().find("/" + game + ".xml", reference);
  ASSERT_TRUE(reference);
  ASSERT_NE(reference->body.find("<playbyplay>"), std::string::npos);
  seasonEventsCopy copy;
  ASSERT_NO_FATAL_FAILURE(copy2004Events("zephlin-moment", copy));
  const std::string file = copy.events + "/2004/2004BAL.EVA", away = file + ".away";
  int refused = 0, whole = 0;
  for (int round = 0; round < 12; ++round) {
    PlayByPlay playByPlay(copy.root, copy.record);
    DocumentStore store(data(), &playByPlay);
    TestServer server(store);
    std::atomic<bool> done{false};
    std::thread mover([&] {
      while (!done) {
        fs::rename(file, away);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        fs::rename(away, file);
        std::this_thread::sleep_for(std::chrono::microseconds(600));
      }
    });
    Answer a = fetch(server.port(), "/" + game + ".xml");
    done = true;
    mover.join();
    if (a.status == 503) {
      ++refused;
      EXPECT_EQ(a.cacheControl, "no-store");
      Answer again = fetch(server.port(), "/" + game + ".xml");
      EXPECT_EQ(again.status, 200) << "round " << round << ": the file back, the season still refused";
      EXPECT_TRUE(again.body == reference->body) << "round " << round;
    } else {
      ++whole;
      EXPECT_EQ(a.status, 200) << "round " << round;
      EXPECT_TRUE(a.body == reference->body) << "round " << round << ": a season read without one of its files";
    }
  }
  RecordProperty("refused", refused);
  RecordProperty("whole", whole);
  fs::remove_all(copy.root);
}

}  // namespace
