// The fetch of remote documents against a loopback server: what loads, what is a load error, which
// keys are never fetched, and that no working file outlives its pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "dataTestRoot.h"
#include "documentFetch.h"
#include "fixtureServer.h"
#include "selectASeasonData.h"
#include "zephlinController.h"

namespace {
// Each test gets a fresh data root and a loopback server serving the "api" fixtures. root is
// declared first, so it is built before the server, and SetUp then points the fetch at the server.
class Fetch : public ::testing::Test {
 protected:
  void SetUp() override { dataTestRoot::pointFetchAt(server.baseURL()); }

  // One pass of the seasons loader for a key; returns the console output.
  std::string pass(const std::string& key) {
    // The seasons loader takes its key from the controller, so setting the view is what chooses
    // the document.
    zephlinController::getInstance()->setViewSeasons(key);
    selectASeasonData* data = selectASeasonData::getInstance();
    testing::internal::CaptureStdout();
    data->loadData();
    // Waits for either end of the pass: loaded or load error.
    bool ended = waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); });
    std::string out = testing::internal::GetCapturedStdout();
    // The captured output is still returned on a timeout, so captures stay balanced.
    EXPECT_TRUE(ended) << key;
    return out;
  }

  // BOS gives 3 seasons and team name "RED SOX". The failure tests use this to see that a failed
  // pass keeps the earlier records.
  void loadGoodSeasons() {
    pass("BOS");
    ASSERT_TRUE(selectASeasonData::getInstance()->getDataLoaded());
    ASSERT_EQ(selectASeasonData::getInstance()->getNumSeasons(), 3);
  }

  void expectFailedAndKept(const std::string& key, const std::string& out) {
    selectASeasonData* data = selectASeasonData::getInstance();
    EXPECT_TRUE(data->getLoadError()) << key;
    EXPECT_FALSE(data->getDataLoaded()) << key;
    EXPECT_NE(out.find("Couldn't load XML!\n"), std::string::npos) << key;
    // The records of the last good pass stay.
    EXPECT_EQ(data->getNumSeasons(), 3) << key;
    EXPECT_EQ(data->team.name, "RED SOX") << key;
    // No working file for the key may remain after a failed pass.
    EXPECT_FALSE(root.exists("xml/" + key + ".xml")) << key;
  }

  dataTestRoot root;
  fixtureServer server{fixturePath("api")};
};
}  // namespace

TEST_F(Fetch, ADocumentLoadsAndItsWorkingFileIsGone) {
  pass("BOS");
  selectASeasonData* data = selectASeasonData::getInstance();
  ASSERT_TRUE(data->getDataLoaded());
  EXPECT_FALSE(data->getLoadError());
  // The request path is "/" + key + ".xml".
  EXPECT_EQ(server.lastPath(), "/BOS.xml");
  EXPECT_EQ(data->getNumSeasons(), 3);
  EXPECT_FALSE(root.exists("xml/BOS.xml"));
}

TEST_F(Fetch, ServerAndTransferFailuresAreLoadErrors) {
  loadGoodSeasons();
  // 64 KiB is four times the 16 KiB maxBytes that pointFetchAt sets by default.
  server.bigBytes = 64 * 1024;  // past the 16 KiB limit of the tests
  for (const char* key : {"E404", "E500", "HTML500", "HTML200", "FEED", "CUT", "BIG", "BIGCHUNKED", "NOSUCHTEAM"}) {
    int before = server.requests();
    std::string out = pass(key);
    // Each of these keys is fetched exactly once and then rejected on what came back, unlike the
    // unfetchable keys further down.
    EXPECT_EQ(server.requests(), before + 1) << key;
    expectFailedAndKept(key, out);
  }
}

TEST_F(Fetch, AServerThatNeverAnswersFailsWithinTheTimeLimit) {
  loadGoodSeasons();
  silentServer silent;
  // Time limit of 2 s. The test passes when failure comes between 1.5 s and 4 s: not too early,
  // and not long past the limit.
  dataTestRoot::pointFetchAt(silent.baseURL(), 2);
  auto start = std::chrono::steady_clock::now();
  std::string out = pass("BOS");
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 2.0 + 2.0);
  EXPECT_GE(seconds, 1.5);
  selectASeasonData* data = selectASeasonData::getInstance();
  EXPECT_TRUE(data->getLoadError());
  EXPECT_EQ(data->getNumSeasons(), 3);
  EXPECT_FALSE(root.exists("xml/BOS.xml"));
}

TEST_F(Fetch, ARefusedPortIsALoadError) {
  loadGoodSeasons();
  dataTestRoot::pointFetchAt(refusedBaseURL());
  std::string out = pass("BOS");
  selectASeasonData* data = selectASeasonData::getInstance();
  EXPECT_TRUE(data->getLoadError());
  EXPECT_NE(out.find("Couldn't load XML!\n"), std::string::npos);
  EXPECT_EQ(data->getNumSeasons(), 3);
  EXPECT_FALSE(root.exists("xml/BOS.xml"));
}

// Proxy settings in the environment never take the fetch elsewhere: the data API is asked directly, on whatever
// address it listens (Linux routes all of 127.0.0.0/8 to the loopback interface).
TEST_F(Fetch, TheFetchNeverGoesThroughAProxy) {
  const std::string dead = refusedBaseURL();
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  const char* exemptions[] = {"no_proxy", "NO_PROXY"};
  // Every prior value is kept (nullopt when unset) so the environment can be restored after the
  // test.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : names) {
    saved.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    ::setenv(name, dead.c_str(), 1);
  }
  for (const char* name : exemptions) {
    saved.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    ::unsetenv(name);
  }
  for (const char* host : {"127.0.0.1", "127.0.0.2"}) {
    SCOPED_TRACE(host);
    fixtureServer api(fixturePath("api"), host);
    EXPECT_TRUE(api.listening()) << "no server could be bound on " << host;
    if (!api.listening()) continue;
    dataTestRoot::pointFetchAt(api.baseURL());
    pass("BOS");
    EXPECT_TRUE(selectASeasonData::getInstance()->getDataLoaded()) << "the fetch went to the proxy at " << dead;
    // Exactly one request on this server means the fetch went straight to it, with no retry.
    EXPECT_EQ(api.requests(), 1);
    EXPECT_EQ(api.lastPath(), "/BOS.xml");
  }
  // Puts back each saved variable, or unsets it when it had no value before.
  for (const auto& [name, value] : saved)
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
}

TEST_F(Fetch, KeysOutsideTheSafeSetAreNeverFetched) {
  loadGoodSeasons();
  int before = server.requests();
  // Separators, dots, spaces, braces, percent, query and fragment marks, non-ASCII bytes and a
  // newline are all refused.
  for (const char* key : {"a/b", "..", "../BOS", "BOS ", "a b", "{BOS}", "BOS[1-2]", "BOS%2F", "BOS.xml", "BOS?x=1",
                          "BOS#", "B\xc3\x96S", "BOS\n"}) {
    std::string out = pass(key);
    expectFailedAndKept(key, out);
  }
  // None of these keys reach the server.
  EXPECT_EQ(server.requests(), before);
}

TEST_F(Fetch, AKeyThatLooksLikeAnOptionIsOnlyAName) {
  // A leading hyphen is sent as a plain path, "/-o.xml". The pass still ends in a load error, and
  // no working file is left.
  pass("-o");
  EXPECT_EQ(server.lastPath(), "/-o.xml");
  EXPECT_TRUE(selectASeasonData::getInstance()->getLoadError());
  EXPECT_FALSE(root.exists("xml/-o.xml"));
}

TEST_F(Fetch, TheShippedTeamListIsNeverAWorkingFile) {
  const std::string list = "<TEAMS><team teamID='BOS'/></TEAMS>";
  root.write("xml/teams.xml", list);
  loadGoodSeasons();
  int before = server.requests();
  // Any letter case of "teams" is refused without a request, and the shipped list stays byte for
  // byte as written.
  for (const char* key : {"teams", "TEAMS", "Teams"}) {
    std::string out = pass(key);
    EXPECT_TRUE(selectASeasonData::getInstance()->getLoadError()) << key;
    EXPECT_EQ(root.read("xml/teams.xml"), list) << key;
  }
  EXPECT_EQ(server.requests(), before);
}

TEST_F(Fetch, AnEmptyKeyFetchesDotXml) {
  pass("");
  EXPECT_EQ(server.lastPath(), "/.xml");
  EXPECT_TRUE(selectASeasonData::getInstance()->getLoadError());
  EXPECT_FALSE(root.exists("xml/.xml"));
}

TEST_F(Fetch, AStaleWorkingFileIsNeverRead) {
  loadGoodSeasons();
  // An earlier, well-formed download under the same name: the failed transfer must not parse it.
  root.write("xml/E404.xml", "<team><info name='Stale'/></team>");
  // The failed transfer must end in a load error rather than parse the stale document.
  std::string out = pass("E404");
  expectFailedAndKept("E404", out);

  // A link planted at the working file: removed, never written through.
  const std::string list = "<TEAMS/>";
  root.write("xml/teams.xml", list);
  // The working file name for BOS is a link to teams.xml. After the pass the link is gone and
  // teams.xml is unchanged.
  std::filesystem::create_symlink(root.file("xml/teams.xml"), root.file("xml/BOS.xml"));
  pass("BOS");
  EXPECT_TRUE(selectASeasonData::getInstance()->getDataLoaded());
  EXPECT_EQ(root.read("xml/teams.xml"), list);
  EXPECT_FALSE(root.exists("xml/BOS.xml"));
}

TEST_F(Fetch, AMissingWorkingFolderIsALoadError) {
  loadGoodSeasons();
  // With the working folder gone, the download has nowhere to go, and the pass must fail while
  // keeping the earlier records.
  std::filesystem::remove_all(root.file("xml"));
  std::string out = pass("BOS");
  expectFailedAndKept("BOS", out);
}

TEST_F(Fetch, AnAddressOfAnotherSchemeIsNeverFetched) {
  loadGoodSeasons();
  const std::string hostAndPort = server.baseURL().substr(std::string("http://").size());
  const std::string bases[] = {"ftp://" + hostAndPort, "file:///tmp/", "gopher://" + hostAndPort, hostAndPort};
  for (const std::string& base : bases) {
    dataTestRoot::pointFetchAt(base);
    int before = server.requests();
    std::string out = pass("BOS");
    EXPECT_EQ(server.requests(), before) << base;
    expectFailedAndKept("BOS", out);
  }
}

TEST_F(Fetch, PassesShareOneConnectionAndACutOneIsReplaced) {
  loadGoodSeasons();
  const int first = server.lastClientPort();
  pass("NYA");
  ASSERT_TRUE(selectASeasonData::getInstance()->getDataLoaded());
  // The same client port means the second pass reused the first connection.
  EXPECT_EQ(server.lastClientPort(), first);

  // A transfer cut mid-body leaves no broken connection for the next pass.
  pass("CUT");
  EXPECT_TRUE(selectASeasonData::getInstance()->getLoadError());
  pass("BOS");
  // After a cut transfer, a good pass still loads all 3 seasons.
  EXPECT_TRUE(selectASeasonData::getInstance()->getDataLoaded());
  EXPECT_EQ(selectASeasonData::getInstance()->getNumSeasons(), 3);
}

TEST_F(Fetch, TheNewestRequestIsServed) {
  // The first request is still downloading when the second comes in.
  server.slowMillis = 800;
  zephlinController* controller = zephlinController::getInstance();
  selectASeasonData* data = selectASeasonData::getInstance();
  testing::internal::CaptureStdout();
  controller->setViewSeasons("SLOWBOS");
  data->loadData();
  ASSERT_TRUE(waitUntil([&] { return server.requests() >= 1; }));
  // The first pass is still in its loader thread when the second request is made.
  EXPECT_TRUE(data->isThreadRunning());
  controller->setViewSeasons("NYA");
  data->loadData();
  // The new request clears the loaded state at once, before any result arrives.
  EXPECT_FALSE(data->getDataLoaded());
  ASSERT_TRUE(waitUntil([&] { return data->getDataLoaded() || data->getLoadError(); }));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(data->getDataLoaded());
  // The result is the NYA document, with one season in 1998. Both requests reached the server, and
  // neither left a working file.
  EXPECT_EQ(data->team.location, "NEW YORK");
  ASSERT_EQ(data->getNumSeasons(), 1);
  EXPECT_EQ(data->seasons[0].year, 1998);
  EXPECT_EQ(server.requests(), 2);
  EXPECT_EQ(server.lastPath(), "/NYA.xml");
  EXPECT_FALSE(root.exists("xml/SLOWBOS.xml"));
  EXPECT_FALSE(root.exists("xml/NYA.xml"));
}

TEST(FetchNames, UrlAndProtocol) {
  EXPECT_EQ(documentFetch::encodePathSegment("BOS2004.xml"), "BOS2004.xml");
  // Space, slash, braces and percent are percent-encoded, and the letters, digits and dot of
  // "BOS2004.xml" are kept.
  EXPECT_EQ(documentFetch::encodePathSegment("a b/{}%"), "a%20b%2F%7B%7D%25");
  const std::pair<const char*, const char*> protocols[] = {
      {"http://127.0.0.1:8642/", "http"},
      {"HTTPS://example.test/api/", "https"},
      {"ftp://example.test/", ""},
      {"file:///tmp/", ""},
      {"httpx://example.test/", ""},
      {"127.0.0.1:8642/", ""},
      {"", ""},
  };
  // Only http and https are recognised, in either case. Any other scheme, or none, gives an empty
  // protocol.
  for (const auto& [base, protocol] : protocols) EXPECT_EQ(documentFetch::protocolFor(base), protocol) << base;
  EXPECT_TRUE(documentFetch::isFetchableKey("NYA199810210"));
  EXPECT_TRUE(documentFetch::isFetchableKey("KC1-1969_x"));
  // Letters, digits, hyphens and underscores pass, and a dot does not.
  EXPECT_FALSE(documentFetch::isFetchableKey("a.b"));
  // The default base ends in '/', so a key's file name can be appended directly.
  EXPECT_EQ(documentFetch::defaultOptions().baseURL.back(), '/');
}
