/*
 * A hand-written HTTP/1.1 client on one loopback TCP socket. The constructor connects, optionally
 * after fixing the receive buffer size. send pushes every byte it is given. read pulls bytes into
 * buffer_ through fill until a whole head and its Content-Length body are there; bytes past that
 * reply stay buffered for the next read, so pipelined replies come apart one at a time. readSlowly
 * changes how much fill takes and how long it pauses first. closedWithin drains the socket until
 * end of stream or reset, and waitUntilRead/waitUntilReceived poll the kernel's queue counts on
 * both ends.
 */
#include "RawHttp.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// On any failure fd_ is left at -1, which connected() reports and the destructor skips; port is
// taken in host order and converted below.
RawHttp::RawHttp(int port, int receiveBufferBytes) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Before connecting, so that the window offered matches it.
  if (fd_ >= 0 && receiveBufferBytes > 0)
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connect closes the socket at once so that no half-made descriptor is kept.
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawHttp::~RawHttp() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RawHttp::get(const std::string& path, const std::string& extraHeaders) {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

// ::send may take only part of the bytes, so the view is advanced by what was taken until it is
// empty; EINTR retries, while 0 or any other error returns false. MSG_NOSIGNAL makes a closed peer
// an error instead of a SIGPIPE that would end the test process.
bool RawHttp::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void RawHttp::readSlowly(size_t bytes, int pauseMs) {
  readBytes_ = bytes;
  pauseMs_ = pauseMs;
}

// The pause comes before every poll, so readSlowly(100, 10) makes each fill wait 10 ms and then
// take at most 100 bytes; it returns false on timeout, end of stream or error.
bool RawHttp::fill(int timeoutMs) {
  if (pauseMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[65536];
  ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, readBytes_), 0);
  if (n <= 0) return false;
  buffer_.append(buf, static_cast<size_t>(n));
  return true;
}

// One deadline covers the whole reply; left() clamps at 0 because a negative poll timeout would
// wait for ever. On timeout the reply comes back with ok false and what arrived stays in buffer_.
RawHttp::Reply RawHttp::read(int timeoutMs, bool headOnly) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&] {
    return static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
  };
  Reply r;
  size_t headEnd;
  while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos)
    if (!fill(left())) return r;
  std::string head = buffer_.substr(0, headEnd);
  // Removing the head and its four-byte terminator leaves buffer_ starting at the body.
  buffer_.erase(0, headEnd + 4);
  size_t lineEnd = head.find("\r\n");
  std::string statusLine = head.substr(0, lineEnd);
  // In "HTTP/1.1 404 Not Found" the code sits at offsets 9 to 11, so at least 12 characters are
  // needed; here 404 is read.
  if (statusLine.size() < 12 || statusLine.compare(0, 5, "HTTP/") != 0) return r;
  r.status = std::stoi(statusLine.substr(9, 3));
  // A head with no CRLF is the status line alone, and the header loop is skipped.
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t nl = head.find("\r\n", pos);
    if (nl == std::string::npos) nl = head.size();
    std::string line = head.substr(pos, nl - pos);
    pos = nl + 2;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // Names are lower-cased for Reply::header; a repeated name keeps its last value.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t v = line.find_first_not_of(' ', colon + 1);
    r.headers[name] = v == std::string::npos ? "" : line.substr(v);
  }
  size_t length = 0;
  // HEAD answers, 204, 304 and replies without Content-Length take an empty body.
  if (!headOnly && r.status != 304 && r.status != 204 && r.headers.count("content-length"))
    length = std::stoul(r.headers["content-length"]);
  while (buffer_.size() < length)
    if (!fill(left())) return r;
  r.body = buffer_.substr(0, length);
  buffer_.erase(0, length);
  r.ok = true;
  return r;
}

// Whatever arrives is read and discarded; recv returning 0 is an orderly close and any error other
// than EINTR or EAGAIN, such as a reset, also counts. poll waits at least 1 ms near the deadline.
bool RawHttp::closedWithin(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[65536];
  while (Clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (::poll(&p, 1, std::max(1, left)) <= 0) continue;
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
  return false;
}

namespace {

// The bytes the server's end of a loopback connection has received and not read yet, from the kernel's table of
// connections; -1 while it is not listed.
long unreadAtServer(int serverPort, int clientPort) {
  // /proc/net/tcp writes ports as four upper-case hex digits: port 8080 becomes "1F90".
  char local[32], remote[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", serverPort);
  std::snprintf(remote, sizeof remote, "0100007F:%04X", clientPort);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  // The first line of the table is its column header.
  std::getline(table, line);
  while (std::getline(table, line)) {
    char l[64], r[64];
    unsigned state = 0;
    unsigned long tx = 0, rx = 0;
    // The fields after the slot number are local address, remote address, state and
    // tx_queue:rx_queue in hex. Matching the server's port as local and the client's as remote
    // picks the server's side of this connection.
    if (std::sscanf(line.c_str(), "%*d: %63s %63s %x %lx:%lx", l, r, &state, &tx, &rx) == 5 &&
        std::string(l) == local && std::string(r) == remote)
      return static_cast<long>(rx);
  }
  return -1;
}

}  // namespace

bool RawHttp::waitUntilRead(int timeoutMs) { return waitUntilTaken(timeoutMs, true); }

bool RawHttp::waitUntilReceived(int timeoutMs) { return waitUntilTaken(timeoutMs, false); }

// The do-while makes at least one check even with a zero timeout, then re-checks every
// millisecond.
bool RawHttp::waitUntilTaken(int timeoutMs, bool read) {
  sockaddr_in self{}, peer{};
  socklen_t len = sizeof self;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&self), &len) != 0) return false;
  len = sizeof peer;
  if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    // Nothing left unacknowledged here, and nothing unread there.
    int unacked = -1;
    // SIOCOUTQ counts the bytes this socket has not had acknowledged; 0 means the server's kernel
    // holds everything sent.
    if (::ioctl(fd_, SIOCOUTQ, &unacked) == 0 && unacked == 0 &&
        (!read || unreadAtServer(ntohs(peer.sin_port), ntohs(self.sin_port)) == 0))
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < end);
  return false;
}
