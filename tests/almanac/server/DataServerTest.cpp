/*
 * Tests the data server end to end over loopback against the one shared test server, both through
 * the httplib client and through raw sockets. client() and connectRaw() both target
 * TestServer::shared().port(). rawRequest builds on connectRaw to send bytes the client library
 * would never produce, and keeps only the status line. The tests cover each kind of document with
 * its headers and validator, conditional and range requests, refused methods and paths, a burst of
 * concurrent clients, and connections that stay silent or stall partway through a header.
 */
#include "DataServer.h"
#include "DocumentStore.h"
#include "PlayByPlay.h"
#include "TestServer.h"
#include "ToolsTestSupport.h"
#include "waitLimit.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace toolstest;

namespace {

using Clock = std::chrono::steady_clock;

httplib::Client client() {
  httplib::Client c("127.0.0.1", TestServer::shared().port());
  c.set_connection_timeout(5);
  // A document not kept yet is made first, which under the sanitizers on a busy machine takes tens of seconds.
  c.set_read_timeout(waitLimit::seconds(30));
  return c;
}

// The caller owns the descriptor and must close it; -1 means the connection could not be made.
int connectRaw() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(TestServer::shared().port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends raw bytes (no client library between the test and the server) and returns the status line.
std::string rawRequest(const std::string& request) {
  // A failed connect is reported as a status line no test expects, so each status check on it
  // fails.
  int fd = connectRaw();
  if (fd < 0) return "connect failed";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  char buf[4096];
  pollfd p{fd, POLLIN, 0};
  // Reads until the first CRLF has arrived, the peer closes, or 5 s pass with nothing to read.
  while (::poll(&p, 1, 5000) > 0) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
    if (reply.find("\r\n") != std::string::npos) break;
  }
  ::close(fd);
  // When no CRLF came, substr up to npos keeps the whole reply, so a timeout gives an empty or
  // partial line that no status check matches.
  return reply.substr(0, reply.find("\r\n"));
}

// Each case is a path, the root element its document must have, and a string that must appear
// inside it; the headers must be the same for every kind.
TEST(DataServer, ServesEachKindOfDocument) {
  struct {
    const char* path;
    const char* root;
    const char* inside;
  } cases[] = {
      {"/NYA.xml", "<team>", "year=\"1927\""},
      {"/BOS2004.xml", "<team>", "playoffSeriesWin=\"WS\""},
      {"/NYA195510040.xml", "<gamedata>", "<playbyplay>"},
      {"/KC11960.xml", "<team>", "teamID=\"KC1\""},
  };
  auto c = client();
  for (auto& k : cases) {
    auto res = c.Get(k.path);
    ASSERT_TRUE(res) << k.path << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200) << k.path;
    EXPECT_NE(res->body.find(k.root), std::string::npos) << k.path;
    EXPECT_NE(res->body.find(k.inside), std::string::npos) << k.path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/xml; charset=utf-8");
    EXPECT_EQ(res->get_header_value("Cache-Control"), "public, max-age=31536000, immutable");
    // The ETag is recomputed from the received body, so it must depend on the bytes alone.
    EXPECT_EQ(res->get_header_value("ETag"), DocumentStore::etagOf(res->body)) << k.path;
    parse(res->body);
  }
}

// A document is served identically on each request and answers conditional requests; the two paths
// cover a club's season and a whole club.
TEST(DataServer, RepeatedRequestsGiveTheSameBytesAndValidator) {
  auto c = client();
  for (const char* path : {"/SFN1962.xml", "/ARI.xml"}) {
    auto first = c.Get(path);
    auto second = c.Get(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, second->body);
    EXPECT_EQ(first->get_header_value("ETag"), second->get_header_value("ETag"));
    // A cache that holds the validator is told its copy is still good.
    auto again = c.Get(path, {{"If-None-Match", first->get_header_value("ETag")}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    // A validator that matches nothing must not be taken as a match and gets the full answer.
    auto other = c.Get(path, {{"If-None-Match", "\"0000000000000000\""}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
  }
}

// Requests go out as raw bytes so that dot segments, percent escapes and other paths the client
// library would normalize or encode reach the server unchanged.
TEST(DataServer, UnknownKeysAre404AndMalformedPathsAre400) {
  struct {
    std::string request;  // raw request line, sent as is
    const char* status;
  } cases[] = {
      {"GET /XYZ.xml HTTP/1.1", "404"},
      {"GET /nya.xml HTTP/1.1", "404"},      // codes are case-sensitive
      {"GET /NYA1850.xml HTTP/1.1", "404"},  // before the club
      {"GET /NYA999999999.xml HTTP/1.1", "404"},
      {"GET /teams.xml HTTP/1.1", "404"},
      {"GET /NYA HTTP/1.1", "400"},
      {"GET / HTTP/1.1", "400"},
      {"GET /../../etc/passwd HTTP/1.1", "400"},
      {"GET /..%2f..%2fetc%2fpasswd HTTP/1.1", "400"},
      {"GET /%2e%2e/NYA.xml HTTP/1.1", "400"},
      {"GET //etc/passwd.xml HTTP/1.1", "400"},
      {"GET /NYA.xml%00 HTTP/1.1", "400"},
      {"GET /xml/teams.xml HTTP/1.1", "400"},
      {"GET /" + std::string(200, 'A') + ".xml HTTP/1.1", "400"},
      {"GARBAGE", "400"},
  };
  for (auto& c : cases) {
    std::string status = rawRequest(c.request + "\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Matching the code with a space on each side keeps "404" from matching other digits in the
    // status line.
    EXPECT_NE(status.find(std::string(" ") + c.status + " "), std::string::npos)
        << c.request.substr(0, 60) << " -> " << status;
  }
  // A path past the limit of a request line is refused before it reaches the store.
  std::string huge = rawRequest("GET /" + std::string(10000, 'A') + ".xml HTTP/1.1\r\nHost: x\r\n\r\n");
  // Either refusal is accepted.
  EXPECT_TRUE(huge.find(" 414 ") != std::string::npos || huge.find(" 400 ") != std::string::npos) << huge;
}

// Offsets are checked against the full body fetched first: bytes=0-99 is the first 100 bytes and
// bytes=-20 the last 20. A start equal to the size is one past the last byte, so that range cannot
// be satisfied and gives 416.
TEST(DataServer, RangesAreServedAsPartialContent) {
  auto c = client();
  auto whole = c.Get("/NYA.xml");
  ASSERT_TRUE(whole);
  auto part = c.Get("/NYA.xml", {{"Range", "bytes=0-99"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206) << "a 200 with part of the body would be taken for the whole document";
  EXPECT_EQ(part->body, whole->body.substr(0, 100));
  auto tail = c.Get("/NYA.xml", {{"Range", "bytes=-20"}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_EQ(tail->body, whole->body.substr(whole->body.size() - 20));
  auto past = c.Get("/NYA.xml", {{"Range", "bytes=" + std::to_string(whole->body.size()) + "-"}});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->status, 416);
}

// HEAD must carry the validator with an empty body, and POST to a document path gives 405.
TEST(DataServer, HeadGivesTheHeadersAndOtherMethodsAreRefused) {
  auto c = client();
  auto head = c.Head("/NYA.xml");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  EXPECT_TRUE(head->body.empty());
  EXPECT_FALSE(head->get_header_value("ETag").empty());
  auto post = c.Post("/NYA.xml", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

TEST(DataServer, TwoHundredClientsAtOnce) {
  const char* paths[] = {"/NYA.xml", "/BOS2004.xml", "/CHN1908.xml", "/NYA192704150.xml", "/XYZ.xml"};
  // Path i % 5 sends one client in five to /XYZ.xml, the unknown key.
  const int clients = lightLoad() ? 40 : 200;
  std::atomic<int> ok{0}, notFound{0}, failed{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      auto c = client();
      auto res = c.Get(paths[i % 5]);
      if (!res)
        ++failed;
      else if (res->status == 200)
        ++ok;
      else if (res->status == 404)
        ++notFound;
      else
        ++failed;
    });
  auto start = Clock::now();
  go = true;
  for (auto& t : threads) t.join();
  double secs = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(failed, 0);
  // With 200 clients, 160 ask for the four known paths and 40 for the unknown one; with 40
  // clients, 32 and 8.
  EXPECT_EQ(ok, clients * 4 / 5);
  EXPECT_EQ(notFound, clients / 5);
  // Under the thread sanitizer the first renders alone take longer than this, however the clients are served.
  if (!lightLoad()) {
    EXPECT_LT(secs, static_cast<double>(waitLimit::seconds(10).count()));
  }
}

// A client that connects and sends nothing holds up no one, and is dropped after the timeout.
TEST(DataServer, SilentAndStalledClientsDoNotHoldItUp) {
  std::vector<int> silent;
  // Eight connections send nothing, and one stops partway through its Host header; all nine stay
  // open while a normal client asks.
  for (int i = 0; i < 8; ++i) silent.push_back(connectRaw());
  int half = connectRaw();
  const char* partial = "GET /NYA.xml HTTP/1.1\r\nHo";
  ::send(half, partial, std::strlen(partial), MSG_NOSIGNAL);

  auto start = Clock::now();
  auto res = client().Get("/NYA.xml");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The normal request must finish within a second despite the nine open connections.
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);

  silent.push_back(half);
  for (int fd : silent) {
    ASSERT_GE(fd, 0);
    pollfd p{fd, POLLIN, 0};
    // The server closes the connection (recv sees the end, or a short error reply) within a few seconds.
    ASSERT_GT(::poll(&p, 1, 5000), 0) << "connection still open after 5 s";
    // SO_RCVTIMEO bounds each recv at 5 s, so the drain loop cannot hang.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buf[512];
    ssize_t n;
    // Any error reply is read away first. Only the server's orderly close ends the loop with 0; a
    // receive timeout gives -1 and fails the check.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {}
    EXPECT_EQ(n, 0);
    ::close(fd);
  }
}

}  // namespace
