/*
 * Relays HTTP requests from the tests' clients to an upstream server, or answers them with a
 * chosen fault. The constructor parses the upstream URL, opens a wake pipe and a loopback
 * listener, and starts the acceptor thread, which alone owns the listening socket and the list of
 * connection threads. Each accepted client gets a thread running serve, which reads the request
 * head, records its time and count, and calls answer with the mode loaded at that moment; modes
 * that need the real document go through fetchUpstream. setMode stores the mode, wakes the
 * acceptor through the pipe and waits on stateChanged until the listener matches it. Every loop
 * checks stopping at least every 20 ms, so the destructor's stop reaches all threads.
 */
#include "faultProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "waitLimit.h"

namespace {
// Short enough that a stop or a change of mode is seen within a frame or two of the test.
const int kSliceMillis = 20;
// An upstream that has not answered by then is taken as gone, as is a client that has not sent its request;
// a sanitizer build is slower.
int upstreamMillis() { return 10000 * waitLimit::scale(); }

using clock_type = std::chrono::steady_clock;

// Whole milliseconds elapsed, truncated.
int millisSince(clock_type::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - start).count());
}

std::string lower(std::string s) {
  // Cast to unsigned char because tolower on a negative char value is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only the statuses the proxy writes itself have their own phrase; a passed-through status such as
// 301 gets the generic "Status".
std::string reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    default: return "Status";
  }
}

// Every reply the proxy writes says Connection: close, and serve closes the socket after
// answering.
std::string head(int status, const std::string& contentType, size_t length) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) + "\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

// A well-formed RSS document served with status 200 for mode foreignXml.
const char* const kFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rss version=\"2.0\"><channel><title>Ballpark News</title><link>http://example.org/</link>"
    "<description>Scores and rumours</description>"
    "<item><title>Opening day moved</title><guid>1</guid></item>"
    "<item><title>Trade deadline</title><guid>2</guid></item></channel></rss>\n";

// Served with status 200 for mode html; its unclosed p and br tags make it HTML that is not
// well-formed XML.
const char* const kHtmlPage =
    "<!DOCTYPE html>\n<html><head><title>Service Unavailable</title></head>"
    "<body><h1>We'll be right back</h1><p>The site is down for maintenance.<br>Please try again later.</body>"
    "</html>\n";
}  // namespace

// "unknown" is reached only for a value outside the enum.
const char* faultProxy::modeName(mode m) {
  switch (m) {
    case mode::pass: return "pass";
    case mode::refuse: return "refuse";
    case mode::silent: return "silent";
    case mode::status500: return "status500";
    case mode::status404: return "status404";
    case mode::slow: return "slow";
    case mode::cutMidDocument: return "cutMidDocument";
    case mode::truncatedXml: return "truncatedXml";
    case mode::foreignXml: return "foreignXml";
    case mode::html: return "html";
  }
  return "unknown";
}

faultProxy::faultProxy(const std::string& upstreamBaseURL, int slow) : slowMillis(slow) {
  const std::string scheme = "http://";
  if (upstreamBaseURL.compare(0, scheme.size(), scheme) != 0)
    throw std::invalid_argument("faultProxy: the upstream must be an http:// base URL, not " + upstreamBaseURL);
  const std::string rest = upstreamBaseURL.substr(scheme.size());
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  upstreamPrefix = slash == std::string::npos ? "/" : rest.substr(slash);
  const size_t colon = authority.rfind(':');
  upstreamHost = authority.substr(0, colon);
  if (colon != std::string::npos) upstreamPort = std::stoi(authority.substr(colon + 1));
  // fetchUpstream resolves the host with inet_pton, which takes only numeric addresses, so the one
  // name mapped here is localhost.
  if (upstreamHost == "localhost") upstreamHost = "127.0.0.1";

  int pipeFds[2];
  // Non-blocking, so the acceptor can drain the pipe without blocking and a writer never blocks on
  // a full pipe; extra wake bytes only make a poll return early.
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("faultProxy: no wake pipe: ") + std::strerror(errno));
  wakeRead = pipeFds[0];
  wakeWrite = pipeFds[1];
  // With portNumber still 0 this binds an ephemeral port and records it.
  if (!openListener()) {
    ::close(wakeRead);
    ::close(wakeWrite);
    throw std::runtime_error(std::string("faultProxy: cannot listen on the loopback: ") + std::strerror(errno));
  }
  // Started last, once every field the acceptor reads has been set.
  acceptor = std::thread([this] { acceptLoop(); });
}

faultProxy::~faultProxy() {
  // The wake byte makes the acceptor's poll return at once rather than at the end of its slice;
  // the join returns only after acceptLoop has joined every connection thread.
  stopping.store(true);
  const char byte = 1;
  (void)!::write(wakeWrite, &byte, 1);
  acceptor.join();
  ::close(wakeRead);
  ::close(wakeWrite);
}

std::chrono::steady_clock::time_point faultProxy::requestReadAt(int n) const {
  std::lock_guard<std::mutex> guard(timesMutex);
  // n counts from 1; any n outside 1..count gives a default time_point.
  return n >= 1 && n <= static_cast<int>(readTimes.size()) ? readTimes[n - 1] : clock_type::time_point{};
}

std::string faultProxy::baseURL() const { return "http://127.0.0.1:" + std::to_string(portNumber) + "/"; }

bool faultProxy::setMode(mode m) {
  // The mode is stored before the wake byte, so the acceptor's next turn reads it. The wait ends
  // once the acceptor has published exactly m, or on stop; the result is the outcome of the
  // acceptor's last attempt to listen.
  current.store(m);
  const char byte = 1;
  (void)!::write(wakeWrite, &byte, 1);
  std::unique_lock<std::mutex> guard(stateMutex);
  stateChanged.wait(guard, [&] { return applied == m || stopping.load(); });
  return listenerOK;
}

bool faultProxy::openListener() {
  // Coming back from refuse the port is taken again; a moment may pass before the kernel lets it go.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(portNumber));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 64) == 0) {
      if (portNumber == 0) {  // only the first time, before the acceptor runs
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        portNumber = ntohs(addr.sin_port);
      }
      listenFd = fd;
      return true;
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void faultProxy::closeListener() {
  if (listenFd < 0) return;
  ::close(listenFd);
  listenFd = -1;
}

void faultProxy::acceptLoop() {
  while (!stopping.load()) {
    // Each turn brings the listener in line with the wanted mode and publishes the result,
    // notifying even when nothing changed, so a waiting setMode sees its mode within one slice.
    const mode wanted = current.load();
    bool ok = true;
    if (wanted == mode::refuse) {
      closeListener();
    } else if (listenFd < 0) {
      ok = openListener();
      if (!ok)
        std::fprintf(stderr, "faultProxy: could not listen on port %d again: %s\n", portNumber, std::strerror(errno));
    }
    {
      std::lock_guard<std::mutex> guard(stateMutex);
      applied = wanted;
      listenerOK = ok;
    }
    stateChanged.notify_all();

    pollfd fds[2] = {{wakeRead, POLLIN, 0}, {listenFd, POLLIN, 0}};
    // With no listener, only the wake pipe is polled.
    const int n = ::poll(fds, listenFd >= 0 ? 2 : 1, kSliceMillis);
    if (n > 0 && (fds[0].revents & POLLIN)) {
      char drain[64];
      // Drains every pending byte, so a burst of setMode calls costs one wake.
      while (::read(wakeRead, drain, sizeof drain) > 0) {}
    }
    if (n > 0 && listenFd >= 0 && (fds[1].revents & POLLIN)) {
      const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        // std::list nodes do not move when others are erased, so the pointer handed to the thread
        // stays valid until that thread is joined.
        connections.push_back(std::make_unique<connection>());
        connection* c = connections.back().get();
        // done is set only after serve has closed the socket, so a reaped thread joins without a
        // long wait.
        c->thread = std::thread([this, c, client] {
          serve(client);
          c->done.store(true);
        });
      }
    }
    // Finished threads are joined on every turn, so the list holds only live connections.
    reapConnections(false);
  }
  // The listener closes first so that no new client arrives, then every connection thread is
  // joined; each one sees stopping within a slice.
  closeListener();
  reapConnections(true);
  {
    std::lock_guard<std::mutex> guard(stateMutex);
    // Published on stop as well, so a setMode still waiting is woken.
    applied = current.load();
  }
  stateChanged.notify_all();
}

void faultProxy::reapConnections(bool all) {
  for (auto it = connections.begin(); it != connections.end();) {
    if (all || (*it)->done.load()) {
      (*it)->thread.join();
      it = connections.erase(it);
    } else {
      ++it;
    }
  }
}

// Sleeps in slices of at most 20 ms so a stop is seen quickly; 50 ms runs as 20, 20 and 10.
bool faultProxy::pause(int ms) {
  const clock_type::time_point start = clock_type::now();
  while (!stopping.load()) {
    const int left = ms - millisSince(start);
    if (left <= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(left < kSliceMillis ? left : kSliceMillis));
  }
  return false;
}

bool faultProxy::sendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; an interrupted send is retried, and
    // any other error or a zero send returns false.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // the client gave up
    sent += static_cast<size_t>(n);
  }
  return true;
}

void faultProxy::serve(int fd) {
  std::string request;
  const clock_type::time_point start = clock_type::now();
  bool peerOpen = true;
  // Reads until the blank line that ends the head, a closed peer, a stop, or the limit of 10 s
  // times the scale; any body is ignored.
  while (!stopping.load() && request.find("\r\n\r\n") == std::string::npos && millisSince(start) < upstreamMillis()) {
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, kSliceMillis) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      peerOpen = false;
      break;
    }
    request.append(buf, static_cast<size_t>(n));
  }
  // Only a complete head counts. A client that closes early or runs out of time is neither counted
  // in requests nor in answered.
  if (peerOpen && !stopping.load() && request.find("\r\n\r\n") != std::string::npos) {
    {
      std::lock_guard<std::mutex> guard(timesMutex);
      // The time is stored before the count rises, so once requests() reports n, requestReadAt(n)
      // is already set.
      readTimes.push_back(clock_type::now());
    }
    requestCount.fetch_add(1);
    // "GET /path HTTP/1.1"
    const size_t first = request.find(' ');
    const size_t second = request.find(' ', first + 1);
    // Traced: "GET /a.xml HTTP/1.1" gives "/a.xml".
    const std::string path = first == std::string::npos ? "/" : request.substr(first + 1, second - first - 1);
    // The mode is read only after the head is complete, which is what puts a setMode in force for
    // every request read after it returns.
    answer(fd, current.load(), path);
    answeredCount.fetch_add(1);
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

void faultProxy::answer(int fd, mode m, const std::string& path) {
  // Modes that answer on their own return inside the switch; the rest break out to fetch the real
  // document.
  switch (m) {
    case mode::silent:
      // Hold the connection without a byte until the client gives up or the proxy stops.
      while (!stopping.load()) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMillis) <= 0) continue;
        char buf[4096];
        // Zero or an error means the client closed or failed, which ends the hold.
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
      }
      return;
    case mode::status500:
    case mode::status404: {
      const int status = m == mode::status500 ? 500 : 404;
      // The 404 body names the requested path.
      const std::string body = status == 500 ? "the data store failed\n" : "no such document: " + path + "\n";
      sendAll(fd, head(status, "text/plain", body.size()) + body);
      return;
    }
    case mode::foreignXml: {
      const std::string body = kFeed;
      sendAll(fd, head(200, "application/rss+xml", body.size()) + body);
      return;
    }
    case mode::html: {
      const std::string body = kHtmlPage;
      sendAll(fd, head(200, "text/html; charset=utf-8", body.size()) + body);
      return;
    }
    case mode::slow:
      // The delay comes before the upstream is contacted, so no byte is sent before it ends; on
      // stop nothing is sent at all.
      if (!pause(slowMillis.load())) return;
      break;
    case mode::refuse:  // a connection that came in just before the listener closed
    case mode::pass:
    case mode::cutMidDocument:
    case mode::truncatedXml: break;
  }
  upstreamAnswer up;
  // Any mode that reaches here gets a 502 when the upstream cannot be reached or its reply is
  // short or malformed.
  if (!fetchUpstream(path, up)) {
    const std::string text = "the upstream data API did not answer\n";
    sendAll(fd, head(502, "text/plain", text.size()) + text);
    return;
  }
  if (m == mode::cutMidDocument) {
    // The header declares the full length but only the first half is sent, rounded down; serve
    // then closes the socket. A 1001-byte body is declared as 1001 with 500 bytes sent.
    sendAll(fd, head(up.status, up.contentType, up.body.size()) + up.body.substr(0, up.body.size() / 2));
    return;
  }
  // The length is taken from the shortened body, so the HTTP framing is correct while the XML is
  // not.
  if (m == mode::truncatedXml) up.body = truncateInsideElement(up.body);
  sendAll(fd, head(up.status, up.contentType, up.body.size()) + up.body);
}

std::string faultProxy::truncateInsideElement(const std::string& document) {
  // Just after the name of the first start tag past the middle: an element that never closes.
  for (size_t i = document.size() / 2; i + 2 < document.size(); ++i) {
    if (document[i] == '<' && std::isalpha(static_cast<unsigned char>(document[i + 1])))
      return document.substr(0, i + 2);
  }
  return document.substr(0, document.size() / 2);
}

// Connects without blocking and polls for writability up to the upstream limit, restores blocking
// mode, sends a GET, and reads until the declared length has arrived, the peer closes, or the
// limit passes. Traced target: prefix "/api/" and path "/a.xml" give "/api/a.xml".
bool faultProxy::fetchUpstream(const std::string& path, upstreamAnswer& out) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(upstreamPort));
  // Without blocking: a stopped upstream with a full backlog would hold connect for minutes.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // inet_pton fails for a host name, so such a host makes every fetch fail.
  bool connected = ::inet_pton(AF_INET, upstreamHost.c_str(), &addr.sin_addr) == 1 &&
                   (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 || errno == EINPROGRESS);
  const clock_type::time_point connecting = clock_type::now();
  while (connected && !stopping.load()) {
    pollfd p = {fd, POLLOUT, 0};
    if (::poll(&p, 1, kSliceMillis) > 0) {
      int error = 0;
      socklen_t len = sizeof error;
      // Writability means the connect has finished; SO_ERROR tells whether it succeeded or was
      // refused.
      connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
      break;
    }
    if (millisSince(connecting) > upstreamMillis()) connected = false;
  }
  if (!connected || stopping.load()) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, flags);
  const std::string target = upstreamPrefix + (path.empty() || path[0] != '/' ? path : path.substr(1));
  const std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + upstreamHost + ":" +
                              std::to_string(upstreamPort) + "\r\nConnection: close\r\n\r\n";
  if (!sendAll(fd, request)) {
    ::close(fd);
    return false;
  }
  std::string reply;
  size_t headerEnd = std::string::npos;
  long long length = -1;
  const clock_type::time_point start = clock_type::now();
  while (!stopping.load() && millisSince(start) < upstreamMillis()) {
    // Stops once the head and the declared body are in, without waiting for the upstream to close.
    if (headerEnd != std::string::npos && length >= 0 && reply.size() >= headerEnd + 4 + static_cast<size_t>(length))
      break;
    pollfd p = {fd, POLLIN, 0};
    if (::poll(&p, 1, kSliceMillis) <= 0) continue;
    char buf[65536];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<size_t>(n));
    // The head is parsed once, on the chunk that completes it. Header names are matched in a
    // lowercased copy, and since lowercasing keeps offsets, the content type value is cut from
    // reply in its own case. 17 and 15 are the lengths of the two searched strings, leading CRLF
    // included.
    if (headerEnd == std::string::npos && (headerEnd = reply.find("\r\n\r\n")) != std::string::npos) {
      const std::string headers = lower(reply.substr(0, headerEnd));
      const size_t cl = headers.find("\r\ncontent-length:");
      if (cl != std::string::npos) length = std::atoll(headers.c_str() + cl + 17);
      const size_t ct = headers.find("\r\ncontent-type:");
      if (ct != std::string::npos) {
        const size_t from = reply.find_first_not_of(' ', ct + 15);
        out.contentType = reply.substr(from, reply.find("\r\n", from) - from);
      }
    }
  }
  ::close(fd);
  // A reply without a full head, or one not starting with HTTP/, fails.
  if (headerEnd == std::string::npos || reply.compare(0, 5, "HTTP/") != 0) return false;
  out.status = std::atoi(reply.c_str() + reply.find(' ') + 1);
  out.body = reply.substr(headerEnd + 4);
  if (length >= 0) {
    // A body shorter than declared fails; a longer one is trimmed to the declared length. Without
    // a Content-Length, the body is whatever arrived before the close or the limit.
    if (out.body.size() < static_cast<size_t>(length)) return false;
    out.body.resize(static_cast<size_t>(length));
  }
  if (out.contentType.empty()) out.contentType = "application/xml";
  // An unparseable status reads as 0, which fails.
  return out.status > 0;
}
