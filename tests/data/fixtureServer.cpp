/*
 * Runs a small HTTP server on a loopback address in a background thread for the fetch tests, and
 * offers two raw sockets that accept connections without answering or refuse them. The constructor
 * registers one catch-all GET handler, binds to a port the system picks, and starts listening on
 * its own thread. It then spins until the server reports running; the destructor stops the server
 * and joins that thread. The handler runs on the server's threads while tests read the counters,
 * so the request count is atomic and the last path and client port share a mutex. The handler
 * answers fixed names with canned or misbehaving responses, and any other name with the file of
 * that name under the documents directory.
 */
#include "fixtureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>

// The handler holds a raw pointer to this state, so the server thread must be joined before the
// state is freed; the destructor body does this before the unique_ptr member is destroyed.
struct fixtureServer::impl {
  httplib::Server server;
  std::thread thread;
  std::string host;
  // Stays -1 when binding fails; listening() tests this value.
  int port = -1;
  std::atomic<int> requests{0};
  // Guards last and lastClientPort together, so a reader gets both from the same request.
  std::mutex lastMutex;
  std::string last;
  int lastClientPort = 0;
};

namespace {
// Reads the whole file in binary mode and returns false only when it cannot be opened.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}
}  // namespace

fixtureServer::fixtureServer(const std::string& documents, const std::string& host) : p(new impl) {
  impl* state = p.get();
  fixtureServer* self = this;
  // The regex captures everything after the leading slash, so GET /SLOWBOS2004.xml gives the name
  // "SLOWBOS2004.xml". The directory is captured by value.
  p->server.Get(R"(/(.*))", [state, self, documents](const httplib::Request& req, httplib::Response& res) {
    // Counted before routing, so 404s and dropped responses are counted too.
    state->requests++;
    {
      std::lock_guard<std::mutex> guard(state->lastMutex);
      state->last = req.path;
      state->lastClientPort = req.remote_port;
    }
    std::string name = req.matches[1];
    if (name == "E404.xml") {
      res.status = 404;
      res.set_content("<error>not here</error>", "text/xml");
    } else if (name == "E500.xml") {
      res.status = 500;
      res.set_content("<error>server fault</error>", "text/xml");
    } else if (name == "HTML500.xml") {
      res.status = 500;
      res.set_content("<html><body><h1>Internal Server Error</h1></body></html>", "text/html");
    } else if (name == "HTML200.xml") {
      res.set_content(
          "<!DOCTYPE html><html><head><title>Sign in</title></head><body><p>Please sign in<br></body></html>",
          "text/html");
    } else if (name == "FEED.xml") {
      res.set_content("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title></channel></rss>",
                      "application/rss+xml");
    } else if (name == "CUT.xml") {
      // Static, so the provider lambda, which runs after the handler returns, still refers to a
      // live string.
      static const std::string body =
          "<team><info location=\"Boston\" name=\"Red Sox\"/><seasons><season year=\"2004\" league=\"AL\"/>"
          "</seasons></team>";
      // Declares twice the body's length but writes it only once. For a body of N bytes, the call
      // at offset 0 writes N bytes and returns true; the call at offset N returns false, which
      // aborts the response short of its declared length.
      res.set_content_provider(body.size() * 2, "text/xml", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) sink.write(body.data(), body.size());
        return offset == 0;  // then drop the connection
      });
    } else if (name == "BIG.xml" || name == "BIGCHUNKED.xml") {
      // bigBytes is read at each request, so a test can change it between requests. The default of
      // 65536 spaces plus 13 bytes of tags gives 65549 bytes.
      std::string body = "<team>" + std::string(static_cast<size_t>(self->bigBytes.load()), ' ') + "</team>";
      if (name == "BIG.xml") {
        res.set_content(body, "text/xml");
      } else {
        // The shared_ptr keeps the body alive for as long as the provider lambda, which outlives
        // this handler call.
        auto shared = std::make_shared<std::string>(body);
        res.set_chunked_content_provider("text/xml", [shared](size_t offset, httplib::DataSink& sink) {
          if (offset >= shared->size()) {
            sink.done();
            return true;
          }
          // Sends at most 4096 bytes per chunk. 65549 bytes go out as 16 full chunks and one chunk
          // of 13 bytes, and the next call ends the stream with done().
          size_t n = std::min<size_t>(4096, shared->size() - offset);
          sink.write(shared->data() + offset, n);
          return true;
        });
      }
    } else {
      // rfind at position 0 tests for the prefix. After the sleep, "SLOW" is stripped, so
      // "SLOWBOS2004.xml" serves BOS2004.xml.
      if (name.rfind("SLOW", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(self->slowMillis.load()));
        name = name.substr(4);
      }
      std::string body;
      // A name containing a slash is answered with 404, so only files directly inside documents
      // are served.
      if (name.find('/') == std::string::npos && readFile(documents + "/" + name, body)) {
        res.set_content(body, "text/xml");
      } else {
        res.status = 404;
        res.set_content("<error>no such document</error>", "text/xml");
      }
    }
  });
  p->host = host;
  // Returns the chosen port, or a negative value when the address cannot be bound.
  p->port = p->server.bind_to_any_port(host);
  // Unbound, the server would never run: the wait below would not end.
  if (p->port < 0) return;
  // listen_after_bind blocks on this thread until stop() is called.
  p->thread = std::thread([state] { state->server.listen_after_bind(); });
  while (!p->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

fixtureServer::~fixtureServer() {
  // No joinable thread means the bind failed and nothing was started.
  if (!p->thread.joinable()) return;
  p->server.stop();
  p->thread.join();
}

bool fixtureServer::listening() const { return p->port >= 0; }
// Always ends with a slash, so callers append a document name directly.
std::string fixtureServer::baseURL() const { return "http://" + p->host + ":" + std::to_string(p->port) + "/"; }
int fixtureServer::lastClientPort() const {
  std::lock_guard<std::mutex> guard(p->lastMutex);
  return p->lastClientPort;
}
int fixtureServer::requests() const { return p->requests.load(); }
std::string fixtureServer::lastPath() const {
  std::lock_guard<std::mutex> guard(p->lastMutex);
  return p->last;
}

namespace {
int boundSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}
}  // namespace

// With listen() and a backlog of 16, the kernel completes handshakes, but accept is never called,
// so clients connect and then wait for a response.
silentServer::silentServer() {
  fd = boundSocket(port);
  ::listen(fd, 16);
}

// Closing the socket releases the port.
silentServer::~silentServer() { ::close(fd); }

std::string silentServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

std::string refusedBaseURL() {
  // Bound but not listening: nothing else can take the port while it stays open, and connects
  // to it are refused. The socket is kept for the life of the test process.
  static int port = 0;
  // A static is initialised once, so every call returns the same URL and the socket stays bound.
  static int fd = boundSocket(port);
  (void)fd;
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}
