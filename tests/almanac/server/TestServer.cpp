/*
 * Runs a DataServer on the loopback, driving its run loop on its own thread from construction
 * until stop() or destruction, which calls stop(). A process-wide instance is built on first use
 * over the real data, and its store is handed out as well.
 */
#include "TestServer.h"

#include "DocumentStore.h"
#include "PlayByPlay.h"
#include "ToolsTestSupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

// The int-timeout form builds two-thread options in a lambda that is called at once, then hands
// them to the other constructor, so both share one start-up path.
TestServer::TestServer(DocumentStore& store, int timeoutSeconds)
    : TestServer(store, [&] {
        DataServer::Options o;
        o.threads = 2;
        o.timeoutSeconds = timeoutSeconds;
        return o;
      }()) {}

TestServer::TestServer(DocumentStore& store, DataServer::Options o) {
  o.host = "127.0.0.1";
  o.port = 0;
  server_ = std::make_unique<DataServer>(store, o);
  std::string error;
  // Binding happens before the thread starts, so a failure aborts here with its message on stderr,
  // never inside run().
  if (!server_->bind(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  thread_ = std::thread([this] { server_->run(); });
}

TestServer::~TestServer() { stop(); }

double TestServer::stop() {
  auto start = std::chrono::steady_clock::now();
  server_->stop();
  // joinable() keeps a second call, such as the destructor after an explicit stop(), from joining
  // twice.
  if (thread_.joinable()) thread_.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// Members are built in declaration order: events before the store that points at them, and the
// store before the server that serves it.
struct Shared {
  PlayByPlay events{toolstest::cacheDir(), toolstest::cacheRecord()};
  DocumentStore store{toolstest::data(), &events};
  TestServer server{store};
};

Shared& shared() {
  static Shared s;
  return s;
}

}  // namespace

TestServer& TestServer::shared() { return ::shared().server; }
DocumentStore& TestServer::sharedStore() { return ::shared().store; }
