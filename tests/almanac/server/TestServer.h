// A data server on a free loopback port, running on its own thread for the length of a test (or of the test
// program: shared()), with a short timeout so that stalls end quickly.
#pragma once

#include "DataServer.h"

#include <memory>
#include <thread>

class DocumentStore;
class PlayByPlay;

class TestServer {
 public:
  TestServer(DocumentStore& store, int timeoutSeconds = 1);
  // With options of the test's own (a queue budget, a retry interval); the host and port are always the loopback's
  // and a free one.
  TestServer(DocumentStore& store, DataServer::Options options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return server_->port(); }
  DataServer& server() { return *server_; }
  // The thread run() is called on: with one thread in the options, every connection is handled there.
  std::thread::id runThread() const { return thread_.get_id(); }
  // Stops the server and waits for run() to return; seconds taken.
  double stop();

  // The server over the real data and event files, started on first use.
  static TestServer& shared();
  static DocumentStore& sharedStore();

 private:
  std::unique_ptr<DataServer> server_;
  std::thread thread_;
};
