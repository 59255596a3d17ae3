// A loopback HTTP server between the loaders and the real data API: it passes requests through to the
// upstream base URL, or answers every request with one fault (nothing listening, no answer, an error status,
// a late, cut or wrong document), so that a test can see how each level of the program fares.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class faultProxy {
 public:
  enum class mode {
    pass,            // the upstream's answer as it is
    refuse,          // the listening socket closed: connections are refused
    silent,          // accepted and read, never answered
    status500,       // 500 with a plain-text body
    status404,       // 404 with a plain-text body
    slow,            // the upstream's answer after slowMillis
    cutMidDocument,  // the full length declared, half the body sent, then the connection closed
    truncatedXml,    // 200 with a correct length for the document cut inside an element
    foreignXml,      // 200, a well-formed document of another kind (a news feed)
    html,            // 200, an HTML error page
  };
  static const char* modeName(mode m);

  // Listens on an ephemeral loopback port. The upstream base URL is "http://host:port/..." and ends in "/".
  explicit faultProxy(const std::string& upstreamBaseURL, int slowMillis = 3000);
  ~faultProxy();
  faultProxy(const faultProxy&) = delete;
  faultProxy& operator=(const faultProxy&) = delete;

  // In force for every request read after it returns; refuse closes (and leaving it reopens) the listening
  // socket before it returns. False when the port could not be taken again.
  bool setMode(mode m);
  mode getMode() const { return current.load(); }
  void setSlowMillis(int ms) { slowMillis.store(ms); }

  std::string baseURL() const;
  int port() const { return portNumber; }
  // Requests read so far, whatever the mode answered.
  int requests() const { return requestCount.load(); }
  // When the proxy had read request n (1 for the first), on the steady clock; the epoch for one not read yet.
  std::chrono::steady_clock::time_point requestReadAt(int n) const;
  // Requests whose answer (or fault) is over: the last byte sent, or the connection given up.
  int answered() const { return answeredCount.load(); }

 private:
  struct connection {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  struct upstreamAnswer {
    int status = 0;
    std::string contentType;
    std::string body;
  };

  bool openListener();
  void closeListener();
  void acceptLoop();
  void serve(int fd);
  void answer(int fd, mode m, const std::string& path);
  bool fetchUpstream(const std::string& path, upstreamAnswer& out);
  // Waits up to ms, waking early when the proxy stops; false once it stops.
  bool pause(int ms);
  static bool sendAll(int fd, const std::string& bytes);
  static std::string truncateInsideElement(const std::string& document);
  void reapConnections(bool all);

  std::string upstreamHost;
  int upstreamPort = 80;
  std::string upstreamPrefix;  // the upstream's path, "/" included
  int portNumber = 0;
  int listenFd = -1;
  int wakeRead = -1, wakeWrite = -1;

  std::atomic<mode> current{mode::pass};
  std::atomic<int> slowMillis;
  std::atomic<int> requestCount{0};
  std::atomic<int> answeredCount{0};
  mutable std::mutex timesMutex;
  std::vector<std::chrono::steady_clock::time_point> readTimes;
  std::atomic<bool> stopping{false};

  // The acceptor applies a change of listening and says so.
  std::mutex stateMutex;
  std::condition_variable stateChanged;
  mode applied = mode::pass;
  bool listenerOK = true;

  std::list<std::unique_ptr<connection>> connections;  // the acceptor's own
  std::thread acceptor;
};
