// An event file damaged or gone after start-up: the games it holds fail (503, never cacheable, logged) instead
// of being served for a year without their play-by-play, and are served right again once the file is good.
#include "DataCache.h"
#include "DocumentStore.h"
#include "PlayByPlay.h"
#include "RawHttp.h"
#include "TestServer.h"
#include "ToolsTestSupport.h"

#include <cstdlib>
#include <filesystem>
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

TEST(DamagedData, AGameWhoseEventFileIsDamagedFailsUntilTheFileIsGood) {
  char tmpl[] = "/tmp/zephlin-damaged-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  const std::string events = std::string(tmpl) + "/events";
  fs::create_directories(events);
  fs::copy(cacheDir() + "/events/2004", events + "/2004", fs::copy_options::recursive);
  std::map<std::string, PlayByPlay::Expected> expected;
  for (const auto& [rel, r] : DataCache(ZEPHLIN_TEST_SOURCE, cacheDir()).manifest())
    if (rel.compare(0, 12, "events/2004/") == 0) expected[rel.substr(7)] = {r.size, r.checksum};
  ASSERT_FALSE(expected.empty()) << "the data cache has no manifest";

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
  fs::remove_all(tmpl);
}

}  // namespace
