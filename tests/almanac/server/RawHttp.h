// A test client that speaks HTTP/1.1 by hand over one loopback connection, so that tests can send exactly
// the bytes a hostile or unlucky client would (pipelined, partial, malformed) and read each reply.
#pragma once

#include <map>
#include <string>
#include <string_view>

class RawHttp {
 public:
  struct Reply {
    bool ok = false;  // a whole reply arrived in time
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string header(const std::string& name) const {
      auto it = headers.find(name);
      return it == headers.end() ? "" : it->second;
    }
  };

  // receiveBufferBytes: a fixed receive buffer, so that the server's sends wait on this client's reads; 0 for the
  // system's, which grows as the client reads.
  explicit RawHttp(int port, int receiveBufferBytes = 0);
  ~RawHttp();
  RawHttp(const RawHttp&) = delete;
  RawHttp& operator=(const RawHttp&) = delete;

  bool connected() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Sends everything, or as much as the server takes before it closes; false when not all was sent.
  bool send(std::string_view bytes);
  // Reads the next reply; headOnly for the answer to a HEAD (no body follows).
  Reply read(int timeoutMs = 5000, bool headOnly = false);
  // Whether the server ends the connection (end of stream or reset) within timeoutMs, reading what comes.
  bool closedWithin(int timeoutMs);
  // Waits until the server has read every byte sent so far off its socket (not only received it), so that what
  // is sent next comes to it in a read of its own; false when it has not within timeoutMs.
  bool waitUntilRead(int timeoutMs);
  // Waits until the server's end has received every byte sent so far, read or not.
  bool waitUntilReceived(int timeoutMs);
  // Later reads take at most bytes off the socket at a time, each after a pause: a client slower than the server.
  void readSlowly(size_t bytes, int pauseMs);

  // A GET with Host, as a loader sends it.
  static std::string get(const std::string& path, const std::string& extraHeaders = "");

 private:
  bool fill(int timeoutMs);
  bool waitUntilTaken(int timeoutMs, bool read);
  int fd_ = -1;
  std::string buffer_;
  size_t readBytes_ = 65536;
  int pauseMs_ = 0;
};
