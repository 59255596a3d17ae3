// The server out of memory for one connection: that connection ends, with a 503 the client can read, and the
// server goes on serving the others. The fault is one failing allocation on the server's only event loop.
#include "AllocationFault.h"
#include "BaseballData.h"
#include "DataServer.h"
#include "DocumentStore.h"
#include "RawHttp.h"
#include "TestServer.h"

#include <cerrno>
#include <chrono>
#include <ostream>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Generous for a busy machine: every wait below ends as soon as its state is reached.
constexpr int kWaitMillis = 20000;
const char kBody503[] = "the server is short of memory; try again later\n";

// A server over no data (every document is a 404, answer enough here) on one event loop, whose clients may idle
// for the whole test.
struct Fixture {
  BaseballData data;
  DocumentStore store{data, nullptr};
  TestServer server{store, [] {
                      DataServer::Options o;
                      o.threads = 1;
                      o.timeoutSeconds = 60;
                      return o;
                    }()};
  ~Fixture() { allocationfault::release(); }
};

// Asks for a document on the connection and reads the answer.
bool answered(RawHttp& c) {
  if (!c.send(RawHttp::get("/NYA.xml"))) return false;
  auto r = c.read(kWaitMillis);
  return r.ok && r.status == 404;
}

enum class End { Orderly, Reset, Open };

void PrintTo(End e, std::ostream* os) {
  *os << (e == End::Orderly ? "an orderly end" : e == End::Reset ? "a reset" : "still open");
}

// Reads what comes until the server ends the connection, and how it ends it.
End endOf(RawHttp& c, std::string& got) {
  const auto end = Clock::now() + std::chrono::milliseconds(kWaitMillis);
  char buf[4096];
  while (Clock::now() < end) {
    pollfd p{c.fd(), POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    ssize_t n = ::recv(c.fd(), buf, sizeof buf, 0);
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      return End::Orderly;
    } else if (errno != EINTR && errno != EAGAIN) {
      return End::Reset;
    }
  }
  return End::Open;
}

template <typename Condition>
bool waitFor(Condition reached) {
  for (auto start = Clock::now(); !reached();) {
    if (Clock::now() - start > std::chrono::milliseconds(kWaitMillis)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(ConnectionFaults, OutOfMemoryWhileReadingARequestEndsThatConnectionAlone) {
  Fixture f;
  RawHttp beside(f.server.port()), failing(f.server.port());
  ASSERT_TRUE(answered(beside) && answered(failing)) << "the server does not answer";
  allocationfault::failNext(f.server.runThread());
  ASSERT_TRUE(failing.send(RawHttp::get("/NYA.xml")));
  auto r = failing.read(kWaitMillis);
  ASSERT_TRUE(allocationfault::reached()) << "the request was read without allocating: the fault was never met";
  EXPECT_TRUE(r.ok) << "no answer to the request whose handling ran out of memory";
  EXPECT_EQ(r.status, 503);
  EXPECT_EQ(r.header("connection"), "close");
  EXPECT_TRUE(failing.closedWithin(kWaitMillis)) << "the connection that failed stays open";
  EXPECT_TRUE(answered(beside)) << "the connection beside the one that failed is not served any more";
  RawHttp fresh(f.server.port());
  EXPECT_TRUE(answered(fresh)) << "a new client is not served after one connection failed";
}

// A client refused at the door for want of memory has what it sent taken before the close, up to what a
// connection may hold: a close with its request unread would reset the connection under the 503, and reading
// without bound would let a client that never stops sending hold the server's loop. Past the bound the rest is
// left unread, which the client sees as a reset.
TEST(ConnectionFaults, AClientRefusedForWantOfMemoryHasItsRequestTakenWithinBound) {
  Fixture f;
  RawHttp witness(f.server.port());
  ASSERT_TRUE(answered(witness)) << "the server does not answer";
  const size_t held = DataServer::kMaxBufferedInput;
  struct {
    const char* what;
    size_t bytes;  // 0: one request
    bool orderly;
  } cases[] = {
      {"a request", 0, true},
      {"requests as long as what a connection may hold", held, true},
      {"twice what a connection may hold", 2 * held, false},
  };
  for (const auto& k : cases) {
    std::string sent = RawHttp::get("/NYA.xml");
    while (sent.size() < k.bytes) sent += RawHttp::get("/NYA.xml");
    if (k.bytes) sent.resize(k.bytes);
    // The loop stands at the failing allocation, the new client's, until all that the client sent waits for it.
    allocationfault::failNext(f.server.runThread(), true);
    RawHttp c(f.server.port());
    ASSERT_TRUE(c.connected()) << k.what;
    ASSERT_TRUE(c.send(sent)) << k.what;
    ASSERT_TRUE(waitFor(allocationfault::reached)) << k.what << ": the new client was taken without allocating";
    ASSERT_TRUE(c.waitUntilReceived(kWaitMillis)) << k.what << ": the server's end never received it all";
    allocationfault::release();
    std::string got;
    const End end = endOf(c, got);
    ASSERT_NE(end, End::Open) << k.what << ": the refused client is never closed";
    if (k.orderly) {
      EXPECT_EQ(got.substr(0, 12), "HTTP/1.1 503") << k.what;
      EXPECT_NE(got.find(kBody503), std::string::npos) << k.what << ": the 503 did not come whole";
      EXPECT_EQ(end, End::Orderly) << k.what << ": reset, with the request left unread (which can lose the 503)";
    } else {
      EXPECT_EQ(end, End::Reset) << k.what << ": ended in order, so all of it was read: more than the bound";
    }
    EXPECT_TRUE(answered(witness)) << k.what << ": the server does not go on serving";
  }
}

}  // namespace
