// The data API over HTTP: GET and HEAD of "/<key>.xml" from the document store, with validators and
// long-lived cache headers; many clients at once; idle or stalled clients are dropped after a timeout.
#pragma once

#include <memory>
#include <string>

class DocumentStore;

class DataServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;            // 0: any free port (see port())
    int threads = 128;       // connections served at once; more wait in the queue
    int timeoutSeconds = 5;  // for a request to arrive, be read or be written
  };

  DataServer(DocumentStore& store, Options options);
  ~DataServer();

  // Binds the listening socket; false with a message (for example when the port is taken).
  bool bind(std::string* error);
  int port() const { return port_; }
  // Serves until stop() is called from another thread.
  void run();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Options options_;
  int port_ = 0;
};
