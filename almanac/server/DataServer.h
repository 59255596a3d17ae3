// The data API over HTTP/1.1: GET and HEAD of "/<key>.xml" from the document store, with validators and
// long-lived cache headers. A few event-loop threads serve every connection without blocking (slow, idle
// and hostile clients cost a little memory, never a thread); documents not kept yet are rendered on
// worker threads. Every connection's memory is bounded before anything is read.
#pragma once

#include "HttpRequest.h"

#include <cstddef>
#include <memory>
#include <string>

class DocumentStore;

class DataServer {
 public:
  // What one connection may hold of unanswered input: a head and the start of a pipelined one.
  static constexpr size_t kMaxBufferedInput = 2 * HttpRequest::kMaxHeadBytes;

  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;            // 0: any free port (see port())
    int threads = 0;         // event loops, and as many render workers; 0: the cores, at most 4
    int timeoutSeconds = 5;  // for a request head to arrive, and for each step of writing an answer
    // Also held under the open-file limit, read again as clients come, less the descriptors kept for the rest:
    // what the process holds when it binds, and each render worker's event files (a season is read on a few
    // threads). A flood of clients is refused at the door instead of leaving a season's files no descriptor.
    int maxConnections = 20000;
    // What the answers waiting on all connections may pin of kept documents before the connections that hold
    // the most read no new request; 0: no such bound (each connection's own bound still holds).
    size_t queueBudgetBytes = 0;
    // How often connections held by the budget are looked at again in case it has room now. One whose own answers
    // drain is read again as soon as they do, without waiting for this.
    int heldRetryMillis = 1000;
  };

  DataServer(DocumentStore& store, Options options);
  ~DataServer();

  // Binds the listening socket; false with a message (a name that does not resolve, a taken port).
  bool bind(std::string* error);
  int port() const { return port_; }
  // Serves until stop() is called from another thread; false when an event loop failed (the reason is
  // printed on stderr). Process-wide set-up (SIGPIPE, the descriptor limit) is the caller's.
  bool run();
  // Ends run() at once, whatever the clients are doing; safe from any thread, and before run().
  void stop();

  // Bytes of the answers waiting to be sent on every connection now: their heads and the document bytes
  // they refer to (a document waiting on two connections counts twice).
  size_t queuedBytes() const;
  // The most clients served at once under the open-file limit now.
  int connectionCap() const;
  // Connections whose input waits for the budget now.
  size_t heldConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Options options_;
  int port_ = 0;
};
