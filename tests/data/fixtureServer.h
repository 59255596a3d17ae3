// A small HTTP server on the loopback interface for the fetch tests: serves the fixture documents
// and a few misbehaving routes, and counts the requests it got.
#pragma once
#include <atomic>
#include <memory>
#include <string>

class fixtureServer {
 public:
  // Serves <documents>/<name> for GET /<name>. Routes by document name:
  //   E404.xml 404, E500.xml 500 with an XML body, HTML500.xml an HTML error page with 500,
  //   HTML200.xml an HTML page that is not well-formed with 200, FEED.xml a well-formed news feed with 200,
  //   CUT.xml half a body then a drop,
  //   BIG.xml a body of bigBytes with its length, BIGCHUNKED.xml the same without a length,
  //   SLOW<name> <name> after slowMillis.
  // On host (a loopback address) and a port the system picks.
  explicit fixtureServer(const std::string& documents, const std::string& host = "127.0.0.1");
  ~fixtureServer();

  // False when the address could not be bound: nothing serves then.
  bool listening() const;
  std::string baseURL() const;
  int requests() const;
  std::string lastPath() const;
  // The client's port of the last request: the same for two requests on one kept connection.
  int lastClientPort() const;

  std::atomic<long long> bigBytes{64 * 1024};
  std::atomic<int> slowMillis{600};

 private:
  struct impl;
  std::unique_ptr<impl> p;
};

// A port that accepts connections (the kernel completes them) but never answers.
class silentServer {
 public:
  silentServer();
  ~silentServer();
  std::string baseURL() const;

 private:
  int fd = -1;
  int port = 0;
};

// A port on which nothing listens: connections are refused.
std::string refusedBaseURL();
