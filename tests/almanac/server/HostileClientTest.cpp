// The data server probed as a hostile or unlucky client would: malformed and oversized requests, ranges past
// the end, pipelining, bodies on a GET, slow, idle and non-reading clients, and load on many connections.
#include "DocumentStore.h"
#include "RawHttp.h"
#include "TestServer.h"
#include "ToolsTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int port() { return TestServer::shared().port(); }

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// How long a normal client may wait beside the hostile ones. A server that waited them out one after another
// would need minutes here; the sanitizer build beside other tests on a busy machine has needed over 4 s.
constexpr double kPromptSeconds = 15.0;
constexpr int kPromptMillis = static_cast<int>(kPromptSeconds * 1000) + 5000;
// How long a reply that must not come is looked for: a server that sends it does so within milliseconds.
constexpr int kQuietMillis = 500;

// The document as the store keeps it, to compare replies with byte for byte.
std::string document(const std::string& path) {
  std::shared_ptr<const DocumentStore::Document> doc;
  EXPECT_EQ(TestServer::sharedStore().find(path, doc), DocumentStore::Status::Ok) << path;
  return doc ? doc->body : "";
}

size_t residentBytes() { return DocumentStore::residentBytes(); }

// The clients and the server share this process: a thousand connections are two thousand descriptors.
void raiseDescriptorLimit() {
  rlimit lim;
  if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// A normal client's request, answered in full.
void expectPromptAnswer(const char* what) {
  auto start = Clock::now();
  RawHttp c(port());
  ASSERT_TRUE(c.connected()) << what;
  c.send(RawHttp::get("/NYA.xml"));
  auto r = c.read(kPromptMillis);
  EXPECT_TRUE(r.ok) << what << ": no answer within " << kPromptMillis / 1000 << " s";
  EXPECT_EQ(r.status, 200) << what;
  EXPECT_LT(secondsSince(start), kPromptSeconds) << what;
  std::printf("%s: answered in %.3f s\n", what, secondsSince(start));
}

// Whether the server ends the connection after the answer just read: a request sent after it is never
// answered. The end alone proves nothing, as the idle timeout ends a connection left open too.
bool endsAfterAnswer(RawHttp& c) {
  c.send(RawHttp::get("/ARI.xml"));
  auto late = c.read(kPromptMillis);
  return !late.ok && c.closedWithin(3000);
}

TEST(HostileClients, MalformedRequestsAreRefused) {
  const std::string big(10000, 'A');
  std::string manyHeaders;
  for (int i = 0; i < 200; ++i) manyHeaders += "X-" + std::to_string(i) + ": y\r\n";
  struct {
    std::string request;
    int status;
    bool closes;  // the connection ends after the answer
  } cases[] = {
      {"GET /NYA.xml HTTP/1.1\r\n\r\n", 400, true},  // HTTP/1.1 without Host
      {"GET /NYA.xml HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, true},
      {"GET /NYA.xml HTTP/1.0\r\n\r\n", 200, true},
      {"GET /NYA.xml?cache=1 HTTP/1.1\r\nHost: x\r\n\r\n", 200, false},
      {"GET http://127.0.0.1/NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 200, false},
      {"\r\nGET /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 200, false},
      {"OPTIONS * HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"OPTIONS /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"TRACE / HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"CONNECT 127.0.0.1:80 HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"DELETE /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"BREW /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
      {"GET /NYA.xml HTTP/2.0\r\nHost: x\r\n\r\n", 505, true},
      {"GET /NYA.xml HTTP/1.1x\r\nHost: x\r\n\r\n", 400, true},
      {"GET  /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 400, true},
      {"GET /NYA.xml\r\n\r\n", 400, true},
      {"G\x01T /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n", 400, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n", 400, true},  // folded line
      {"GET /NYA.xml HTTP/1.1\r\nHost : x\r\n\r\n", 400, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nX-A: a\rb\r\n\r\n", 400, true},
      {std::string("GET /NYA.xml HTTP/1.1\r\nHost: x\r\nX-A: a\0b\r\n\r\n", 44), 400, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 411, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: abc\r\n\r\n", 400, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000\r\n\r\n", 413, true},
      {"GET /" + big + ".xml HTTP/1.1\r\nHost: x\r\n\r\n", 414, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\nX-Big: " + big + "\r\n\r\n", 431, true},
      {"GET /NYA.xml HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n", 431, true},
  };
  for (auto& k : cases) {
    std::string label = k.request.substr(0, std::min<size_t>(k.request.find('\r'), 50));
    RawHttp c(port());
    c.send(k.request);
    auto r = c.read(5000, k.request.compare(0, 4, "HEAD") == 0);
    ASSERT_TRUE(r.ok) << label;
    EXPECT_EQ(r.status, k.status) << label;
    if (k.status == 405) {
      EXPECT_EQ(r.header("allow"), "GET, HEAD") << label;
    }
    if (k.status >= 400) {
      EXPECT_EQ(r.header("cache-control"), "no-store") << label;
    }
    if (k.closes) {
      EXPECT_TRUE(endsAfterAnswer(c)) << label << ": the connection stays open";
    } else {
      // Still usable: the next request on it is answered.
      c.send(RawHttp::get("/ARI.xml"));
      EXPECT_EQ(c.read().status, 200) << label << ": the connection is not usable after the answer";
    }
  }
}

TEST(HostileClients, RangesNeverReachPastTheDocument) {
  const std::string nya = document("/NYA.xml"), bos = document("/BOS2004.xml");
  const std::string nyaSize = std::to_string(nya.size());
  std::string manyRanges = "bytes=";
  for (int i = 0; i < 1000; ++i) manyRanges += (i ? "," : "") + std::to_string(i) + "-" + std::to_string(i);
  const std::string etag = DocumentStore::etagOf(nya);
  struct {
    const char* path;
    std::string headers;
    int status;
    std::string body;          // expected bytes
    std::string contentRange;  // expected header, empty for none
  } cases[] = {
      {"/NYA.xml", "Range: bytes=0-100000\r\n", 206, nya, "bytes 0-" + std::to_string(nya.size() - 1) + "/" + nyaSize},
      {"/BOS2004.xml", "Range: bytes=0-4000000\r\n", 206, bos,
       "bytes 0-" + std::to_string(bos.size() - 1) + "/" + std::to_string(bos.size())},
      {"/NYA.xml", "Range: bytes=96000-99999999999999999999\r\n", 206, nya.substr(96000),
       "bytes 96000-" + std::to_string(nya.size() - 1) + "/" + nyaSize},
      {"/NYA.xml", "Range: bytes=-100000000\r\n", 206, nya,
       "bytes 0-" + std::to_string(nya.size() - 1) + "/" + nyaSize},
      {"/NYA.xml", "Range: bytes=10-19\r\n", 206, nya.substr(10, 10), "bytes 10-19/" + nyaSize},
      {"/NYA.xml", "Range: bytes=" + nyaSize + "-\r\n", 416, "", "bytes */" + nyaSize},
      {"/NYA.xml", "Range: bytes=-0\r\n", 416, "", "bytes */" + nyaSize},
      {"/NYA.xml", "Range: bytes=20-10\r\n", 200, nya, ""},  // unreadable: the whole document
      {"/NYA.xml", "Range: items=0-10\r\n", 200, nya, ""},
      {"/NYA.xml", "Range: " + manyRanges + "\r\n", 200, nya, ""},  // many ranges: the whole, once
      {"/NYA.xml", "Range: bytes=0-0,-1\r\n", 200, nya, ""},
      {"/NYA.xml", "Range: bytes=0-9\r\nIf-Range: \"0000000000000000\"\r\n", 200, nya, ""},
      {"/NYA.xml", "Range: bytes=0-9\r\nIf-Range: " + etag + "\r\n", 206, nya.substr(0, 10), "bytes 0-9/" + nyaSize},
  };
  RawHttp c(port());
  for (auto& k : cases) {
    std::string label = std::string(k.path) + " " + k.headers.substr(0, 60);
    c.send(RawHttp::get(k.path, k.headers));
    auto r = c.read();
    ASSERT_TRUE(r.ok) << label;
    EXPECT_EQ(r.status, k.status) << label;
    EXPECT_EQ(r.body.size(), k.body.size()) << label;
    EXPECT_TRUE(r.body == k.body) << label << ": other bytes than the document's";
    EXPECT_EQ(r.header("content-range"), k.contentRange) << label;
    EXPECT_EQ(r.header("content-length"), std::to_string(k.body.size())) << label;
  }
}

// Input that never ends is refused once the head limit is reached: memory is bounded before reading.
TEST(HostileClients, EndlessInputIsRefusedWithinBoundedMemory) {
  struct {
    const char* what;
    std::string start;
    std::string repeat;
    int status;
  } cases[] = {
      {"a request line without end", "GET /", std::string(65536, 'A'), 414},
      {"a header line without end", "GET /NYA.xml HTTP/1.1\r\nX-A: ", std::string(65536, 'b'), 431},
      {"endless header lines", "GET /NYA.xml HTTP/1.1\r\n", "a: b\r\n", 431},
      {"a huge body", "GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 104857600\r\n\r\n", std::string(65536, 'c'),
       413},
  };
  for (auto& k : cases) {
    size_t before = residentBytes();
    RawHttp c(port());
    std::atomic<size_t> sent{0};
    std::thread sender([&] {
      // Up to 64 MB, or until the server stops taking it.
      if (!c.send(k.start)) return;
      std::string chunk = k.repeat;
      while (chunk.size() < 65536) chunk += k.repeat;
      while (sent < (64u << 20) && c.send(chunk)) sent += chunk.size();
    });
    auto r = c.read(5000);
    ::shutdown(c.fd(), SHUT_RD);
    sender.join();
    ASSERT_TRUE(r.ok) << k.what;
    EXPECT_EQ(r.status, k.status) << k.what;
    EXPECT_LT(sent.load(), 32u << 20) << k.what << ": the server kept reading";
    EXPECT_LT(residentBytes(), before + (16u << 20)) << k.what << ": memory grew with the input";
  }
}

// A client that expects 100-continue is told at once whether to send its body: 100 before a body the server
// will read, the final answer when there is none to wait for or the request is refused anyway.
TEST(HostileClients, AnExpectationOfContinueIsAnsweredAtOnce) {
  const std::string expect = "Expect: 100-continue\r\n";
  struct {
    const char* what;
    std::string head;
    bool bodyWithHead;  // the client sends its body without waiting
    int first;          // the reply that comes before the body is sent; 0 for none
    std::string body;
    int final;  // the answer after the body; 0 when the first reply is the final one
    bool closes;
  } cases[] = {
      {"a GET with a body to come", RawHttp::get("/NYA.xml", "Content-Length: 10\r\n" + expect), false, 100,
       "0123456789", 200, false},
      {"a GET without a body", RawHttp::get("/NYA.xml", expect), false, 200, "", 0, false},
      {"a GET with an empty body", RawHttp::get("/NYA.xml", "Content-Length: 0\r\n" + expect), false, 200, "", 0,
       false},
      {"a GET of no document", RawHttp::get("/XYZ.xml", "Content-Length: 3\r\n" + expect), false, 100, "abc", 404,
       false},
      {"a body sent along", RawHttp::get("/NYA.xml", "Content-Length: 3\r\n" + expect), true, 200, "abc", 0, false},
      {"HTTP/1.0, where the expectation is ignored",
       "GET /NYA.xml HTTP/1.0\r\nContent-Length: 3\r\nConnection: keep-alive\r\n" + expect + "\r\n", true, 200, "abc",
       0, false},
      // Such a client sends its body without waiting: a 100 would come before the answer as a stray reply.
      {"HTTP/1.0 with a body to come",
       "GET /NYA.xml HTTP/1.0\r\nContent-Length: 3\r\nConnection: keep-alive\r\n" + expect + "\r\n", false, 0, "abc",
       200, false},
      {"HTTP/1.0 without a body", "GET /NYA.xml HTTP/1.0\r\nConnection: keep-alive\r\n" + expect + "\r\n", false, 200,
       "", 0, false},
      {"another method", "POST /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n" + expect + "\r\n", false, 405,
       "", 0, true},
      {"a body too large", RawHttp::get("/NYA.xml", "Content-Length: 1000000\r\n" + expect), false, 413, "", 0, true},
      {"a body of unknown length", RawHttp::get("/NYA.xml", "Transfer-Encoding: chunked\r\n" + expect), false, 411, "",
       0, true},
      {"no Host", "GET /NYA.xml HTTP/1.1\r\nContent-Length: 10\r\n" + expect + "\r\n", false, 400, "", 0, true},
  };
  for (auto& k : cases) {
    RawHttp c(port());
    c.send(k.bodyWithHead ? k.head + k.body : k.head);
    RawHttp::Reply first;
    if (k.first) {
      // Waited for as an event: a server that ignored the expectation leaves the client to its own fallback.
      first = c.read(kPromptMillis);
      ASSERT_TRUE(first.ok) << k.what << ": no reply before the body";
      EXPECT_EQ(first.status, k.first) << k.what;
    } else {
      auto early = c.read(kQuietMillis);
      EXPECT_FALSE(early.ok) << k.what << ": a " << early.status << " before the body";
    }
    if (k.final) {
      EXPECT_TRUE(first.body.empty()) << k.what << ": an interim reply with a body";
      c.send(k.body);
      auto last = c.read();
      ASSERT_TRUE(last.ok) << k.what << ": no answer after the body";
      EXPECT_EQ(last.status, k.final) << k.what;
      if (k.final == 200) {
        EXPECT_TRUE(last.body == document("/NYA.xml")) << k.what;
      }
    } else if (k.first == 200) {
      EXPECT_TRUE(first.body == document("/NYA.xml")) << k.what;
    }
    if (k.closes) {
      EXPECT_EQ(first.header("connection"), "close") << k.what;
      EXPECT_TRUE(endsAfterAnswer(c)) << k.what << ": the connection stays open";
    } else {
      c.send(RawHttp::get("/ARI.xml"));
      auto next = c.read();
      EXPECT_EQ(next.status, 200) << k.what << ": the connection is not usable after the answer";
      EXPECT_TRUE(next.body == document("/ARI.xml")) << k.what;
    }
  }
}

// HTTP/1.0 ends the connection after the answer unless the client asks to keep it; HTTP/1.1 keeps it unless the
// client asks to close it.
TEST(HostileClients, AConnectionLastsAsLongAsTheClientAsks) {
  struct {
    std::string request;
    bool kept;
    const char* connection;  // the answer's Connection header
  } cases[] = {
      {"GET /NYA.xml HTTP/1.0\r\n\r\n", false, "close"},
      {"GET /NYA.xml HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true, "keep-alive"},
      {"GET /NYA.xml HTTP/1.0\r\nConnection: TE, Keep-Alive\r\n\r\n", true, "keep-alive"},
      {"GET /NYA.xml HTTP/1.0\r\nConnection: keep-alive, close\r\n\r\n", false, "close"},
      {"GET /NYA.xml HTTP/1.0\r\nKeep-Alive: timeout=5\r\n\r\n", false, "close"},  // not a Connection token
      {RawHttp::get("/NYA.xml"), true, ""},
      {RawHttp::get("/NYA.xml", "Connection: keep-alive\r\n"), true, ""},
      {RawHttp::get("/NYA.xml", "Connection: close\r\n"), false, "close"},
  };
  for (auto& k : cases) {
    std::string label = k.request.substr(0, k.request.size() - 4);
    for (size_t at; (at = label.find("\r\n")) != std::string::npos;) label.replace(at, 2, " | ");
    RawHttp c(port());
    c.send(k.request);
    auto r = c.read(kPromptMillis);
    ASSERT_TRUE(r.ok) << label;
    EXPECT_EQ(r.status, 200) << label;
    EXPECT_TRUE(r.body == document("/NYA.xml")) << label;
    EXPECT_EQ(r.header("connection"), k.connection) << label;
    if (k.kept) {
      c.send(RawHttp::get("/ARI.xml"));
      auto next = c.read(kPromptMillis);
      EXPECT_TRUE(next.ok && next.status == 200) << label << ": the connection is not usable after the answer";
    } else {
      EXPECT_TRUE(endsAfterAnswer(c)) << label << ": the connection stays open";
    }
  }
}

// A head whose last line breaks come in two reads, cut at any of their bytes, or whose lines end in bare LF, is
// seen to end and answered. Each first part is read by the server before the rest is sent; the connections wait
// side by side, so that a head never seen to end costs one timeout, not one each.
TEST(HostileClients, AHeadCutInItsLastLineBreaksIsAnswered) {
  const char* const heads[][2] = {
      {"CRLF", "GET /NYA.xml HTTP/1.1\r\nHost: x\r\n\r\n"},
      {"bare LF", "GET /NYA.xml HTTP/1.1\nHost: x\n\n"},
      {"CRLF then LF", "GET /NYA.xml HTTP/1.1\r\nHost: x\r\n\n"},
      {"LF then CRLF", "GET /NYA.xml HTTP/1.1\nHost: x\n\r\n"},
  };
  // A timeout past the test's waits: a connection it ends has had its head seen or never will.
  TestServer own(TestServer::sharedStore(), static_cast<int>(kPromptSeconds));
  const std::string nya = document("/NYA.xml");
  struct Cut {
    std::string label, first, rest;
    std::unique_ptr<RawHttp> conn;
  };
  std::vector<Cut> cuts;
  for (const auto& h : heads) {
    const std::string head = h[1];
    const size_t breaks = head.size() - head.find_last_not_of("\r\n") - 1;
    for (size_t at = head.size() - breaks; at < head.size(); ++at)
      cuts.push_back(
          {std::string(h[0]) + " cut after " + std::to_string(at) + " of " + std::to_string(head.size()) + " bytes",
           head.substr(0, at), head.substr(at), nullptr});
  }
  for (auto& k : cuts) {
    k.conn = std::make_unique<RawHttp>(own.port());
    ASSERT_TRUE(k.conn->connected()) << k.label;
    int yes = 1;
    ::setsockopt(k.conn->fd(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ASSERT_TRUE(k.conn->send(k.first)) << k.label;
  }
  for (auto& k : cuts) ASSERT_TRUE(k.conn->waitUntilRead(kPromptMillis)) << k.label << ": the server never read it";
  for (auto& k : cuts) ASSERT_TRUE(k.conn->send(k.rest)) << k.label;
  for (auto& k : cuts) {
    auto r = k.conn->read(kPromptMillis);
    EXPECT_TRUE(r.ok) << k.label << ": never answered (the head's end was not seen)";
    EXPECT_EQ(r.status, 200) << k.label;
    EXPECT_TRUE(r.body == nya) << k.label;
  }
}

TEST(HostileClients, PipelinedRequestsAreAnsweredInOrder) {
  const std::string nya = document("/NYA.xml"), bos = document("/BOS2004.xml");
  RawHttp c(port());
  c.send(RawHttp::get("/NYA.xml") + "HEAD /ARI.xml HTTP/1.1\r\nHost: x\r\n\r\n" + RawHttp::get("/XYZ.xml") +
         RawHttp::get("/BOS2004.xml", "Connection: close\r\n"));
  auto start = Clock::now();
  auto a = c.read(), b = c.read(5000, true), d = c.read(), e = c.read();
  EXPECT_LT(secondsSince(start), 3.0);
  ASSERT_TRUE(a.ok && b.ok && d.ok && e.ok);
  EXPECT_EQ(a.status, 200);
  EXPECT_TRUE(a.body == nya);
  EXPECT_EQ(b.status, 200);
  EXPECT_TRUE(b.body.empty());
  EXPECT_EQ(b.header("content-length"), std::to_string(document("/ARI.xml").size()));
  EXPECT_EQ(d.status, 404);
  EXPECT_EQ(e.status, 200);
  EXPECT_TRUE(e.body == bos);
  EXPECT_EQ(e.header("connection"), "close");
  EXPECT_TRUE(c.closedWithin(3000));
}

// Answers pipelined faster than the client takes them go out a piece at a time, each piece from where the last
// one ended, whether that was in a head, a body or between answers.
TEST(HostileClients, PipelinedAnswersTakenSlowlyArriveWhole) {
  // The largest documents, over 100 KB: with the client's small buffer the kernel takes about 96 KB of the
  // server at a time, so these often take three sends.
  const std::string chn = document("/CHN.xml");
  struct Ask {
    std::string request;
    bool head;  // a HEAD: no body follows
    int status;
    std::string body;  // compared unless the status is 404
  };
  const Ask asks[] = {
      {RawHttp::get("/CHN.xml"), false, 200, chn},
      {RawHttp::get("/BOS2004.xml"), false, 200, document("/BOS2004.xml")},
      {RawHttp::get("/PHI.xml"), false, 200, document("/PHI.xml")},
      {"HEAD /CHN.xml HTTP/1.1\r\nHost: x\r\n\r\n", true, 200, ""},
      {RawHttp::get("/CHN.xml"), false, 200, chn},
      {RawHttp::get("/BOS200410230.xml"), false, 200, document("/BOS200410230.xml")},
      {RawHttp::get("/XYZ.xml"), false, 404, ""},
      {RawHttp::get("/NYA.xml"), false, 200, document("/NYA.xml")},
      {RawHttp::get("/CHN.xml", "Range: bytes=1000-110999\r\n"), false, 206, chn.substr(1000, 110000)},
  };
  constexpr size_t kKinds = sizeof asks / sizeof asks[0];
  const size_t kAsked = toolstest::lightLoad() ? 2 * kKinds : 100;
  std::string pipeline;
  for (size_t i = 0; i < kAsked; ++i) pipeline += asks[i % kKinds].request;
  RawHttp c(port(), 16384);
  ASSERT_TRUE(c.connected());
  ASSERT_TRUE(c.send(pipeline));
  c.readSlowly(4096, 1);
  for (size_t i = 0; i < kAsked; ++i) {
    const Ask& a = asks[i % kKinds];
    auto r = c.read(kPromptMillis, a.head);
    ASSERT_TRUE(r.ok) << "answer " << i << " did not come whole";
    ASSERT_EQ(r.status, a.status) << "answer " << i;
    if (a.status != 404) {
      ASSERT_EQ(r.body.size(), a.body.size()) << "answer " << i;
      ASSERT_TRUE(r.body == a.body) << "answer " << i << ": other bytes than the document's";
    }
  }
  EXPECT_FALSE(c.read(kQuietMillis).ok) << "more answers than requests";
}

// A body sent with a GET is read by its length and dropped: a request inside it is never answered, so a front
// cache and the server always agree where each request starts.
TEST(HostileClients, AGetBodyIsNeverTakenForARequest) {
  const std::string hidden = RawHttp::get("/BOS2004.xml");
  RawHttp c(port());
  c.send("GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n" + hidden +
         RawHttp::get("/ARI.xml"));
  auto first = c.read(), second = c.read();
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_TRUE(first.body == document("/NYA.xml"));
  EXPECT_TRUE(second.body == document("/ARI.xml")) << "the body was answered as a request";
  EXPECT_FALSE(c.read(500).ok) << "a third answer";

  // A body that arrives late is waited for, then dropped.
  RawHttp slow(port());
  slow.send("GET /NYA.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n01234");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  slow.send("56789" + RawHttp::get("/ARI.xml"));
  EXPECT_EQ(slow.read().status, 200);
  EXPECT_TRUE(slow.read().body == document("/ARI.xml"));
}

// Connections that send slowly, nothing, or never read their answers cost the server a little memory, not its
// attention: a normal client is answered at once, and each kind is dropped within its deadline.
TEST(HostileClients, SlowIdleAndNonReadingClientsDoNotHoldUpOthers) {
  raiseDescriptorLimit();
  document("/BOS2004.xml");
  std::vector<std::unique_ptr<RawHttp>> idle, dripping, deaf;
  for (int i = 0; i < 500; ++i) idle.push_back(std::make_unique<RawHttp>(port()));
  for (int i = 0; i < 128; ++i) dripping.push_back(std::make_unique<RawHttp>(port()));
  std::string many;
  for (int i = 0; i < 50; ++i) many += RawHttp::get("/BOS2004.xml");
  for (int i = 0; i < 200; ++i) {
    deaf.push_back(std::make_unique<RawHttp>(port()));
    deaf.back()->send(many);
  }
  std::atomic<bool> done{false};
  std::thread drip([&] {
    // A byte every 100 ms from each: every byte is progress, none finishes a request.
    const std::string request = RawHttp::get("/NYA.xml");
    for (size_t i = 0; !done; ++i) {
      for (auto& d : dripping) d->send(std::string(1, request[i % (request.size() - 4)]));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  for (int round = 0; round < 3; ++round) expectPromptAnswer("a normal client among 828 slow ones");
  // The head must arrive within the timeout (1 s here) however it trickles in.
  auto start = Clock::now();
  int closed = 0;
  for (auto& d : dripping) closed += d->closedWithin(std::max(1, 4000 - static_cast<int>(secondsSince(start) * 1000)));
  EXPECT_EQ(closed, 128) << "dripping clients still connected after 4 s";
  done = true;
  drip.join();
  closed = 0;
  for (auto& d : idle) closed += d->closedWithin(3000);
  EXPECT_EQ(closed, 500) << "idle clients still connected";
  closed = 0;
  for (auto& d : deaf) {
    // What is in flight is read away; then the end must come.
    closed += d->closedWithin(3000);
  }
  EXPECT_EQ(closed, 200) << "clients that do not read still connected";
  expectPromptAnswer("after the slow clients");
}

// A thousand clients (a quarter of them at the lighter load) that pipeline requests for the largest kind of
// document and never read the answers: each costs the server a bounded turn and references to the kept bytes, so
// a normal client is answered at once.
TEST(HostileClients, APipelineFloodDoesNotHoldUpOthers) {
  raiseDescriptorLimit();
  document("/NYA.xml");
  std::string burst;
  for (int i = 0; i < 200; ++i) burst += RawHttp::get("/NYA.xml");
  size_t before = residentBytes();
  const int kFlood = toolstest::lightLoad() ? 250 : 1000;
  std::vector<std::unique_ptr<RawHttp>> flood;
  for (int i = 0; i < kFlood; ++i) {
    flood.push_back(std::make_unique<RawHttp>(port()));
    ASSERT_TRUE(flood.back()->connected()) << "flood connection " << i;
    ssize_t sent = ::send(flood.back()->fd(), burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ASSERT_EQ(sent, static_cast<ssize_t>(burst.size())) << "flood connection " << i << ": the burst was not all sent";
  }
  std::vector<double> times;
  for (int round = 0; round < 20; ++round) {
    auto start = Clock::now();
    RawHttp c(port());
    ASSERT_TRUE(c.connected());
    c.send(RawHttp::get("/NYA.xml"));
    auto r = c.read(kPromptMillis);
    EXPECT_TRUE(r.ok && r.status == 200) << "round " << round << ": no answer within " << kPromptMillis / 1000 << " s";
    times.push_back(secondsSince(start));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The flood was read and answered, not left aside. What came stays readable after the server drops the client.
  auto deadline = Clock::now() + std::chrono::milliseconds(kPromptMillis);
  int answered = 0;
  for (auto& f : flood) {
    pollfd p{f->fd(), POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    char status[12];
    if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left))) > 0 &&
        ::recv(f->fd(), status, sizeof status, MSG_WAITALL) == static_cast<ssize_t>(sizeof status))
      answered += std::memcmp(status, "HTTP/1.1 200", sizeof status) == 0;
  }
  EXPECT_EQ(answered, kFlood) << "flood connections never answered";
  EXPECT_LT(residentBytes(), before + (96u << 20)) << "the server copies answers for clients that do not read";
  std::sort(times.begin(), times.end());
  EXPECT_LT(times.back(), kPromptSeconds) << "a normal client waited";
  std::printf("a normal client among %d pipelining non-readers: median %.3f s, worst %.3f s\n", kFlood,
              times[times.size() / 2], times.back());
  flood.clear();
  expectPromptAnswer("after the flood");
}

// What waits for clients that never read is a few kept documents per connection however much they ask for, and
// all of it is let go when they leave.
TEST(HostileClients, WhatWaitsForNonReadersIsBounded) {
  // A server of its own, whose timeout outlasts the test: the shared one drops such clients within a second,
  // which would let go of what they hold whether their leaving does or not.
  TestServer own(TestServer::sharedStore(), 60);
  DataServer& server = own.server();
  const size_t doc = document("/NYA.xml").size();
  std::string burst;
  for (int i = 0; i < 200; ++i) burst += RawHttp::get("/NYA.xml");
  constexpr size_t kClients = 20;
  // A connection takes requests until what waits on it reaches 256 KB, so it may hold one answer more.
  const size_t bound = kClients * ((256u << 10) + doc + 1024);
  std::vector<std::unique_ptr<RawHttp>> deaf;
  for (size_t i = 0; i < kClients; ++i) {
    deaf.push_back(std::make_unique<RawHttp>(own.port()));
    ASSERT_TRUE(deaf.back()->connected());
    ASSERT_TRUE(deaf.back()->send(burst));
  }
  // Once a client's socket is full, at least the answer partly sent waits on it; then what waits stops growing.
  size_t most = 0;
  auto start = Clock::now(), grew = start;
  while (secondsSince(start) < 30 && (most < kClients * doc || secondsSince(grew) < 0.5)) {
    const size_t now = server.queuedBytes();
    if (now > most) {
      most = now;
      grew = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(most, kClients * doc) << "the answers never filled the clients' sockets";
  EXPECT_LE(most, bound) << "answers pile up for clients that do not read";
  std::printf("%zu clients that do not read: %zu KB waited on them at most\n", kClients, most / 1024);
  deaf.clear();
  start = Clock::now();
  while (server.queuedBytes() > 0 && secondsSince(start) < 30)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(server.queuedBytes(), 0u) << "what the clients held is not let go when they leave";
}

// 512 keep-alive connections asking as fast as they can: every one is served, and a new client too.
TEST(HostileClients, EveryConnectionIsServedUnderLoad) {
  const std::string path = "/NYA192704150.xml";
  const size_t size = document(path).size();
  const std::string request = RawHttp::get(path);
  struct Client {
    std::unique_ptr<RawHttp> conn;
    std::string in;
    int answers = 0;
  };
  std::vector<Client> clients(512);
  for (auto& c : clients) {
    c.conn = std::make_unique<RawHttp>(port());
    ASSERT_TRUE(c.conn->connected());
    c.conn->send(request);
  }
  std::atomic<bool> done{false};
  std::vector<double> latencies;
  std::thread newcomer([&] {
    while (!done) {
      auto start = Clock::now();
      RawHttp c(port());
      c.send(RawHttp::get("/NYA.xml"));
      auto r = c.read(kPromptMillis);
      latencies.push_back(r.ok && r.status == 200 ? secondsSince(start) : 99.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // One thread drives all 512: read each answer by its length, ask again.
  std::vector<pollfd> polls(clients.size());
  auto start = Clock::now();
  char buf[65536];
  while (secondsSince(start) < 3.0) {
    for (size_t i = 0; i < clients.size(); ++i) polls[i] = {clients[i].conn->fd(), POLLIN, 0};
    if (::poll(polls.data(), polls.size(), 100) <= 0) continue;
    for (size_t i = 0; i < clients.size(); ++i) {
      if (!(polls[i].revents & POLLIN)) continue;
      Client& c = clients[i];
      ssize_t n = ::recv(polls[i].fd, buf, sizeof buf, 0);
      if (n <= 0) continue;
      c.in.append(buf, static_cast<size_t>(n));
      size_t headEnd = c.in.find("\r\n\r\n");
      if (headEnd != std::string::npos && c.in.size() >= headEnd + 4 + size) {
        c.in.erase(0, headEnd + 4 + size);
        ++c.answers;
        c.conn->send(request);
      }
    }
  }
  done = true;
  newcomer.join();
  int starved = 0, least = 1 << 30;
  for (auto& c : clients) {
    starved += c.answers == 0;
    least = std::min(least, c.answers);
  }
  EXPECT_EQ(starved, 0) << "connections never answered in 3 s";
  ASSERT_FALSE(latencies.empty());
  double worst = 0;
  for (double l : latencies) worst = std::max(worst, l);
  EXPECT_LT(worst, kPromptSeconds) << "a new client waited";
  std::printf("512 connections: the least served got %d answers in 3 s; a new client waited at most %.3f s\n", least,
              worst);
}

}  // namespace

// Past the queue budget. Each server here is its own, with a budget a few non-readers pass, a timeout that
// outlasts the test (unless the test is about the timeout), and held connections looked at again only after a
// minute: whatever frees a held client within the test's waits is its own reading, never the retry.
DataServer::Options budgeted(size_t budgetBytes, int timeoutSeconds = 60) {
  DataServer::Options o;
  o.threads = 2;
  o.timeoutSeconds = timeoutSeconds;
  o.queueBudgetBytes = budgetBytes;
  o.heldRetryMillis = 60000;
  return o;
}

// Waits for a condition the server reaches on its own; false when it has not within the limit.
template <typename Condition>
bool waitFor(Condition reached, int millis = kPromptMillis) {
  for (auto start = Clock::now(); !reached();) {
    if (secondsSince(start) * 1000 > millis) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Sends as much of bytes as the server takes, until it takes nothing for a second: a client that never reads.
size_t pushAll(RawHttp& c, const std::string& bytes) {
  size_t sent = 0;
  auto progressed = Clock::now();
  while (sent < bytes.size() && secondsSince(progressed) < 1.0) {
    ssize_t n = ::send(c.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      progressed = Clock::now();
    } else {
      pollfd p{c.fd(), POLLOUT, 0};
      ::poll(&p, 1, 50);
    }
  }
  return sent;
}

// Clients with a small receive buffer that pipeline `times` copies of a request and never read.
std::vector<std::unique_ptr<RawHttp>> nonReaders(int port, size_t count, const std::string& request, size_t times) {
  std::string burst;
  for (size_t i = 0; i < times; ++i) burst += request;
  std::vector<std::unique_ptr<RawHttp>> out;
  for (size_t i = 0; i < count; ++i) {
    out.push_back(std::make_unique<RawHttp>(port, 4096));
    EXPECT_TRUE(out.back()->connected()) << "non-reader " << i;
    pushAll(*out.back(), burst);
  }
  return out;
}

// An answer pins its whole document however little of it is sent, and is counted so. Each client here fills its
// kernel queue with two whole documents (about 190 KB, more than the queue takes), so that the one-byte ranges it
// asks for next wait in the server behind the second: each of them must count a whole document.
TEST(QueueBudget, OneByteRangesCountTheirWholeDocuments) {
  const size_t nya = document("/NYA.xml").size(), chn = document("/CHN.xml").size();
  constexpr size_t kClients = 16;
  // A budget none of this reaches, so that no client is held before its answers are counted.
  TestServer own(TestServer::sharedStore(), budgeted(64u << 20));
  std::string pipeline = RawHttp::get("/NYA.xml") + RawHttp::get("/NYA.xml");
  for (int i = 0; i < 200; ++i) pipeline += RawHttp::get("/CHN.xml", "Range: bytes=0-0\r\n");
  std::vector<std::unique_ptr<RawHttp>> deaf;
  for (size_t i = 0; i < kClients; ++i) {
    deaf.push_back(std::make_unique<RawHttp>(own.port(), 4096));
    ASSERT_TRUE(deaf.back()->connected());
    pushAll(*deaf.back(), pipeline);
  }
  // Behind each unsent second document, at least one range of the largest one waits.
  const size_t least = kClients * (nya + chn);
  size_t most = 0;
  waitFor([&] { return (most = std::max(most, own.server().queuedBytes())) >= least; });
  EXPECT_GE(most, least) << "the one-byte answers waiting behind " << kClients
                         << " unsent documents are counted as less than the documents they pin";
  deaf.clear();
  EXPECT_TRUE(waitFor([&] { return own.server().queuedBytes() == 0; })) << "what they pinned is not let go";
}

// A client held by the budget that starts taking its answers is read again as soon as it has taken them (the
// retry is a minute away), however long the others keep the budget exceeded, and once its pipelined requests
// are answered its next ones are read as ever.
TEST(QueueBudget, AHeldClientIsReadAgainAsSoonAsItTakesItsAnswers) {
  const std::string nya = document("/NYA.xml"), bos = document("/BOS2004.xml");
  TestServer own(TestServer::sharedStore(), budgeted(1u << 20));
  DataServer& server = own.server();
  // Twice the clients the budget needs: their kernels go on taking bytes of the answers they pin, and on a busy
  // machine twelve were seen to fall under the budget before the held client was done.
  auto deaf = nonReaders(own.port(), 24, RawHttp::get("/NYA.xml"), 40);
  ASSERT_TRUE(waitFor([&] { return server.queuedBytes() >= (1u << 20); })) << "the non-readers never pass the budget";
  // Until the non-readers are all held or at their own bound: the count stops changing.
  size_t before = server.heldConnections();
  for (auto settled = Clock::now(); secondsSince(settled) < 0.5;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (server.heldConnections() != before) before = server.heldConnections(), settled = Clock::now();
  }
  constexpr int kPipelined = 12;
  RawHttp c(own.port(), 16384);
  std::string pipeline;
  for (int i = 0; i < kPipelined; ++i) pipeline += RawHttp::get(i % 2 ? "/BOS2004.xml" : "/NYA.xml");
  ASSERT_TRUE(c.send(pipeline));
  ASSERT_TRUE(waitFor([&] { return server.heldConnections() > before; })) << "the client is never held";
  for (int i = 0; i < kPipelined; ++i) {
    auto r = c.read(kPromptMillis);
    ASSERT_TRUE(r.ok) << "answer " << i << " of " << kPipelined << " never came: the held client is not read again";
    EXPECT_TRUE(r.body == (i % 2 ? bos : nya)) << "answer " << i;
  }
  EXPECT_GE(server.queuedBytes(), 1u << 20) << "the others no longer keep the budget exceeded";
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(c.send(RawHttp::get("/BOS2004.xml")));
    auto r = c.read(kPromptMillis);
    ASSERT_TRUE(r.ok) << "a request after the held ones is never read";
    EXPECT_TRUE(r.body == bos);
  }
}

// A held client that reads slower than the timeout takes its answers in is reading all the same: it keeps its
// connection until every pipelined request is answered.
TEST(QueueBudget, ASlowReadersDeadlineFollowsWhatItReads) {
  const std::string chn = document("/CHN.xml");
  // Every answer waiting passes a budget of one byte, so the reader is held after each; a one-second timeout.
  TestServer own(TestServer::sharedStore(), budgeted(1, 1));
  RawHttp c(own.port(), 16384);
  const int kPipelined = toolstest::lightLoad() ? 2 : 4;
  std::string pipeline;
  for (int i = 0; i < kPipelined; ++i) pipeline += RawHttp::get("/CHN.xml");
  ASSERT_TRUE(c.send(pipeline));
  // About 50 KB a second: each answer takes twice the timeout to be read.
  c.readSlowly(4096, 80);
  for (int i = 0; i < kPipelined; ++i) {
    auto r = c.read(kPromptMillis);
    ASSERT_TRUE(r.ok) << "answer " << i << " of " << kPipelined << " never came: the reader was dropped while reading";
    EXPECT_TRUE(r.body == chn) << "answer " << i;
  }
}

// The held list has one entry per connection held: a connection that ends leaves none behind for the next one
// that gets its descriptor number.
TEST(QueueBudget, HeldConnectionsAreListedOnceEach) {
  TestServer own(TestServer::sharedStore(), budgeted(1));
  DataServer& server = own.server();
  constexpr size_t kClients = 20;
  for (int batch = 0; batch < 2; ++batch) {
    auto deaf = nonReaders(own.port(), kClients, RawHttp::get("/NYA.xml"), 30);
    EXPECT_TRUE(waitFor([&] { return server.heldConnections() >= kClients; }))
        << "batch " << batch << ": " << server.heldConnections() << " of " << kClients << " non-readers held";
    EXPECT_EQ(server.heldConnections(), kClients) << "batch " << batch << ": more entries than connections";
    deaf.clear();
    EXPECT_TRUE(waitFor([&] { return server.heldConnections() == 0; }))
        << "batch " << batch << ": " << server.heldConnections() << " entries left once every held client left";
  }
}
