#include "DataServer.h"

#include "DocumentStore.h"
#include "HttpRequest.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <linux/sockios.h>
#include <new>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Document = DocumentStore::Document;

const char* kImmutable = "public, max-age=31536000, immutable";
constexpr size_t kMaxBuffered = DataServer::kMaxBufferedInput;
// A body sent with a GET is read by its length and dropped up to this; past it the request is refused.
constexpr long long kMaxDiscardedBody = 64 * 1024;
// Pipelined answers given in one go before other connections get their turn.
constexpr int kAnswersPerTurn = 32;
// Bytes written to one connection in one go: a client that takes answers as fast as they come (or a flood
// of pipelined requests) cannot make the others wait for more than this.
constexpr size_t kBytesPerTurn = 128 * 1024;
// Requests are taken while the answers waiting to be sent pin less than this (their heads and the whole documents
// they refer to), so what a client that stops reading holds is a few references to kept documents, not copies.
constexpr size_t kMaxWaitingBytes = 256 * 1024;
constexpr size_t kMaxWaitingAnswers = 64;
constexpr int kMaxIov = 64;
// The kernel's send buffer of a connection, fixed: left to grow, each client that never reads has the kernel
// copy megabytes of answers for it, and a thousand of them push every socket into memory pressure. Every
// document fits in it whole.
constexpr int kSendBufferBytes = 128 * 1024;
// A send queue with less than this unsent is taken as a client that reads its answers.
constexpr int kDrainedBytes = 16 * 1024;
// What an answer still being rendered is counted as until it is made (a game is about 20 KB, a season 70).
constexpr size_t kRenderingEstimate = 32 * 1024;
constexpr auto kLinger = std::chrono::seconds(2);
constexpr size_t kMaxLingerBytes = 1 << 20;
constexpr auto kSweepEvery = std::chrono::milliseconds(100);
// Descriptors a render worker may hold at once: a season's event files read on a few threads, its folder, a
// game's file read again, a checksum's read; and a few for the logs and /proc.
constexpr int kDescriptorsPerWorker = 8;
constexpr int kDescriptorsSpare = 16;
// Clients refused at the cap, and connections ended by a failure, are reported at most this often.
constexpr auto kRefusalReportEvery = std::chrono::seconds(10);
constexpr auto kFailureReportEvery = std::chrono::seconds(1);
// Said to a client whose request could not be served for want of memory, when nothing else is on its way to it:
// made without allocating, as the next allocation may fail too.
constexpr char kUnavailable[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nCache-Control: no-store\r\nRetry-After: 60\r\n"
    "Content-Length: 47\r\nConnection: close\r\n\r\nthe server is short of memory; try again later\n";

// Bytes of the send queue the client has not been sent yet (what it is slow to take); -1 when the kernel cannot say.
int unsentBytes(int fd) {
  int n = 0;
  return ::ioctl(fd, SIOCOUTQNSD, &n) == 0 ? n : -1;
}

// Bytes of the send queue the client has not acknowledged: it shrinks as the client reads.
int unackedBytes(int fd) {
  int n = 0;
  return ::ioctl(fd, SIOCOUTQ, &n) == 0 ? n : -1;
}

// Descriptors the process holds now; -1 when /proc cannot tell.
int openDescriptors() {
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  int n = 0;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  return n - 1;  // the listing's own
}

const char* reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
  }
  return "Error";
}

using RangeAnswer = HttpRequest::Range;

}  // namespace

struct DataServer::Impl {
  struct Loop;

  // An answer waiting to be sent: its own head, and the bytes of a kept document it refers to.
  struct Answer {
    std::string head;
    std::shared_ptr<const Document> doc;
    const char* body = nullptr;
    size_t bodyLength = 0;
    size_t pinned = 0;  // the head and the whole document it keeps alive, however little of it is sent
  };

  struct Conn {
    // Closing: the answer that ends the connection is waiting; nothing more is read as a request.
    enum State { ReadingHead, DiscardingBody, Rendering, Closing, Lingering };
    int fd = -1;
    uint64_t serial = 0;
    State state = ReadingHead;
    bool closed = false;
    bool peerClosed = false;  // the client will send nothing more
    bool closeAfter = false;
    uint32_t interest = 0;
    Clock::time_point deadline;
    std::string in;
    size_t scanFrom = 0;
    HttpRequest req;
    long long bodyLeft = 0;
    size_t lingered = 0;
    std::vector<Answer> out;  // from out[outFirst], in order
    size_t outFirst = 0;
    size_t outSent = 0;         // bytes of out[outFirst] already sent
    size_t pinned = 0;          // what the waiting answers pin
    bool held = false;          // input left unread while all connections' answers pin past the budget
    bool drainWatched = false;  // held with its answers in the kernel: woken once the client has taken them
    // The kernel's unacknowledged bytes when its answers last waited on the client (-1: none wait): while they
    // shrink the client is reading, however slowly, and its deadline moves.
    int unackedSeen = -1;
    bool renderQueued = false;  // Rendering: the render is with the workers
  };

  // Made with its task, so that a worker hands the result back without allocating.
  struct Completion {
    int fd;
    uint64_t serial;
    DocumentStore::Status status = DocumentStore::Status::Unavailable;
    std::shared_ptr<const Document> doc;
    Completion* next = nullptr;
  };

  struct Task {
    Loop* loop;
    std::string path;
    std::unique_ptr<Completion> done;
  };

  struct Loop {
    Impl* impl = nullptr;
    int epfd = -1;
    int wakefd = -1;
    std::unordered_map<int, std::unique_ptr<Conn>> conns;
    // Connections whose input waits for the budget, by serial: a descriptor number outlives its connection.
    std::unordered_map<uint64_t, int> held;
    Clock::time_point lastHeldRetry;
    std::mutex doneMutex;
    Completion* doneFirst = nullptr;  // in the order the workers finished
    Completion* doneLast = nullptr;
    std::string date;
    time_t dateSecond = 0;
    // Connections ended by a failure since the last report, and the last failure's words.
    long failures = 0;
    char failure[160] = "";
    Clock::time_point lastFailureReport;
    char scratch[kMaxBuffered];

    ~Loop() {
      while (doneFirst) delete std::exchange(doneFirst, doneFirst->next);
    }
    void run();
    // Runs one connection's handling; whatever it throws (out of memory above all) ends that connection alone.
    template <typename F>
    void guarded(int fd, F&& handling);
    void failed(int fd, const char* what);
    void reportFailures(Clock::time_point now);
    void hold(Conn& c);
    void unhold(Conn& c);
    void watchDrain(Conn& c);
    void queueRender(Conn& c);
    void step(Conn& c, Clock::time_point now);
    void accept(Clock::time_point now);
    void handle(Conn& c, uint32_t events, Clock::time_point now);
    void readSome(Conn& c);
    void drive(Conn& c, Clock::time_point now);
    bool advanceInput(Conn& c, Clock::time_point now);
    bool takesRequests(Conn& c);
    enum class Flush { Done, Blocked, TurnOver };
    Flush flush(Conn& c, Clock::time_point now, size_t& written);
    void dispatch(Conn& c);
    void answerDocument(Conn& c, const std::shared_ptr<const Document>& doc);
    void answerText(Conn& c, int status, const std::string& text, bool close, const char* extra = "");
    void finishHead(Conn& c, std::string& head);
    void queue(Conn& c, std::string head, const std::shared_ptr<const Document>& doc = nullptr,
               const char* body = nullptr, size_t length = 0);
    void queueInterim(Conn& c, std::string head, const std::shared_ptr<const Document>& doc = nullptr,
                      const char* body = nullptr, size_t length = 0);
    void completions(Clock::time_point now);
    void sweep(Clock::time_point now);
    void setInterest(Conn& c, uint32_t events);
    void release(Conn& c, Answer& a);
    void destroy(int fd);
    const std::string& httpDate();
  };

  DocumentStore* store = nullptr;
  Options options;
  int listenFd = -1;
  int reserveFd = -1;  // given up when the process runs out of descriptors, to refuse a client cleanly
  std::mutex reserveMutex;
  std::vector<std::unique_ptr<Loop>> loops;
  std::atomic<bool> stopping{false};
  std::atomic<int> connections{0};
  std::atomic<size_t> heldCount{0};  // entries of every loop's held list
  std::atomic<size_t> queued{0};     // what every connection's waiting answers pin
  int reserved = 0;                  // descriptors kept from the clients, set at bind
  std::atomic<long> refused{0};      // clients refused at the cap since the last report
  std::atomic<int64_t> lastRefusalReport{0};
  std::atomic<uint64_t> serial{0};
  std::mutex taskMutex;
  std::condition_variable taskReady;
  // Renders for clients that take their answers come first: those that leave them unread wait behind, so that a
  // flood of non-readers cannot fill the workers' queue ahead of them.
  std::deque<Task> tasks;
  std::deque<Task> later;

  std::string setupError;  // why the event loops could not be made, reported by bind()
  std::atomic<bool> failed{false};

  void work();
  void fail(const char* what);
  int connectionCap() const;
  void reportRefusal(Clock::time_point now, bool last = false);
  void wake(Loop& loop) {
    uint64_t one = 1;
    // EAGAIN: the counter is full, so the loop is woken already.
    if (::write(loop.wakefd, &one, sizeof one) < 0 && errno != EAGAIN && errno != EINTR)
      std::fprintf(stderr, "almanac: cannot wake an event loop (eventfd write: %s)\n", std::strerror(errno));
  }
};

// An event loop that cannot wait any more ends the server loudly rather than leaving its clients unserved.
void DataServer::Impl::fail(const char* what) {
  std::fprintf(stderr, "almanac: the server stops: %s failed (%s); start it again, and report this if it recurs\n",
               what, std::strerror(errno));
  failed = true;
  {
    std::lock_guard<std::mutex> lock(taskMutex);
    stopping = true;
  }
  taskReady.notify_all();
  for (auto& loop : loops) wake(*loop);
}

int DataServer::Impl::connectionCap() const {
  rlimit lim;
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return options.maxConnections;
  const long room = static_cast<long>(lim.rlim_cur) - reserved;
  return static_cast<int>(std::clamp<long>(room, 0, options.maxConnections));
}

// Called at each refusal and at each sweep, so that the refusals of a flood's last seconds are reported once it
// ends; last: the server stops, and what is left is reported now.
void DataServer::Impl::reportRefusal(Clock::time_point now, bool last) {
  if (refused.load() == 0) return;
  const int64_t at = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  int64_t previous = lastRefusalReport.load();
  if (!last && previous != 0 && at - previous < kRefusalReportEvery.count()) return;
  if (!lastRefusalReport.compare_exchange_strong(previous, at)) return;
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  std::fprintf(stderr,
               "almanac: %ld clients refused: %d are connected, all that the open-file limit of %llu allows beside "
               "the %d descriptors kept for the data files (raise it with ulimit -n, or let fewer clients connect)\n",
               refused.exchange(0), connections.load(), static_cast<unsigned long long>(lim.rlim_cur), reserved);
}

const std::string& DataServer::Impl::Loop::httpDate() {
  time_t now = std::time(nullptr);
  if (now != dateSecond || date.empty()) {
    dateSecond = now;
    tm t;
    gmtime_r(&now, &t);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &t);
    date = buf;
  }
  return date;
}

void DataServer::Impl::Loop::setInterest(Conn& c, uint32_t events) {
  if (c.interest == events) return;
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = c.fd;
  if (::epoll_ctl(epfd, EPOLL_CTL_MOD, c.fd, &ev) != 0) {
    // The kernel could not watch it differently (out of memory): the client is dropped, not forgotten.
    std::fprintf(stderr, "almanac: a connection is dropped: epoll_ctl: %s\n", std::strerror(errno));
    c.closed = true;
    return;
  }
  c.interest = events;
}

void DataServer::Impl::Loop::destroy(int fd) {
  auto it = conns.find(fd);
  if (it == conns.end()) return;
  if (::epoll_ctl(epfd, EPOLL_CTL_DEL, fd, nullptr) != 0)
    std::fprintf(stderr, "almanac: a closed connection was not watched (epoll_ctl: %s)\n", std::strerror(errno));
  ::close(fd);
  impl->queued -= it->second->pinned;
  if (it->second->held && held.erase(it->second->serial)) --impl->heldCount;
  conns.erase(it);
  --impl->connections;
}

void DataServer::Impl::Loop::hold(Conn& c) {
  if (c.held) return;
  held.emplace(c.serial, c.fd);
  c.held = true;
  ++impl->heldCount;
}

void DataServer::Impl::Loop::unhold(Conn& c) {
  if (!c.held) return;
  c.held = false;
  if (held.erase(c.serial)) --impl->heldCount;
  if (c.drainWatched) {
    // Back to the system's threshold (0), or what is sent next would wait on it.
    int none = 0;
    ::setsockopt(c.fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &none, sizeof none);
    c.drainWatched = false;
    c.unackedSeen = -1;
  }
}

// A held connection's answers are all in the kernel: its socket is made writable only once the client has taken
// them (under kDrainedBytes unsent), which is when it may be read again, so it costs nothing until then.
void DataServer::Impl::Loop::watchDrain(Conn& c) {
  if (!c.drainWatched) {
    // Writable while twice the unsent bytes are under the threshold.
    int threshold = 2 * kDrainedBytes;
    if (::setsockopt(c.fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &threshold, sizeof threshold) != 0) {
      setInterest(c, 0);  // the retry looks at it again
      return;
    }
    c.drainWatched = true;
    c.unackedSeen = unackedBytes(c.fd);
  }
  setInterest(c, EPOLLOUT);
}

template <typename F>
void DataServer::Impl::Loop::guarded(int fd, F&& handling) {
  try {
    handling();
  } catch (const std::bad_alloc&) {
    failed(fd, "out of memory");
  } catch (const std::exception& e) {
    failed(fd, e.what());
  } catch (...) {
    failed(fd, "an unknown exception");
  }
}

// What it was doing may be half done: the connection ends (with a 503 when nothing else is on its way to the
// client), and its counts go with it.
void DataServer::Impl::Loop::failed(int fd, const char* what) {
  auto it = conns.find(fd);
  if (it == conns.end()) return;
  Conn& c = *it->second;
  if (c.outFirst == c.out.size() && c.outSent == 0 && c.state != Conn::Lingering)
    (void)::send(fd, kUnavailable, sizeof kUnavailable - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  std::snprintf(failure, sizeof failure, "%s", what);
  ++failures;
  destroy(fd);
  reportFailures(Clock::now());
}

void DataServer::Impl::Loop::reportFailures(Clock::time_point now) {
  if (failures == 0 || now - lastFailureReport < kFailureReportEvery) return;
  lastFailureReport = now;
  std::fprintf(stderr,
               "almanac: %ld connections ended: serving them failed (%s); the server goes on serving the others (out "
               "of memory: raise --memory or the process's memory limit, or let fewer clients connect)\n",
               failures, failure);
  failures = 0;
}

void DataServer::Impl::Loop::release(Conn& c, Answer& a) {
  c.pinned -= a.pinned;
  impl->queued -= a.pinned;
  a = Answer();  // the document is let go as soon as it is sent
}

void DataServer::Impl::Loop::run() {
  epoll_event events[256];
  auto lastSweep = Clock::now();
  while (!impl->stopping) {
    int n = ::epoll_wait(epfd, events, 256, 100);
    if (n < 0) {
      if (errno == EINTR) continue;
      impl->fail("epoll_wait");
      return;
    }
    auto now = Clock::now();
    for (int i = 0; i < n && !impl->stopping; ++i) {
      int fd = events[i].data.fd;
      if (fd == impl->listenFd) {
        accept(now);
      } else if (fd == wakefd) {
        uint64_t count;
        if (::read(wakefd, &count, sizeof count) < 0 && errno != EAGAIN && errno != EINTR) {
          impl->fail("reading the event loop's eventfd");
          return;
        }
        completions(now);
      } else {
        auto it = conns.find(fd);
        if (it == conns.end()) continue;
        Conn& c = *it->second;
        guarded(fd, [&] { handle(c, events[i].events, now); });
        if (conns.count(fd) && c.closed) destroy(fd);
      }
    }
    if (now - lastSweep >= kSweepEvery) {
      lastSweep = now;
      sweep(now);
      impl->reportRefusal(now);
      reportFailures(now);
    }
  }
}

void DataServer::Impl::Loop::accept(Clock::time_point now) {
  // Read at each turn: the limit may be raised while the server runs.
  const int cap = impl->connectionCap();
  for (int i = 0; i < 64; ++i) {
    int fd = ::accept4(impl->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE) {
        // Out of descriptors: take the client with the reserve and close it at once, so that the
        // listening socket does not stay ready forever.
        std::lock_guard<std::mutex> reserve(impl->reserveMutex);
        if (impl->reserveFd >= 0) {
          ::close(impl->reserveFd);
          int refused = ::accept4(impl->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
          if (refused >= 0) ::close(refused);
          impl->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
          continue;
        }
      }
      return;  // EAGAIN: another loop took it, or none left
    }
    if (impl->connections.fetch_add(1) >= cap) {
      // Past the cap a client is closed at once: the descriptors left are the data files'.
      --impl->connections;
      ::close(fd);
      ++impl->refused;
      impl->reportRefusal(now);
      continue;
    }
    int yes = 1, sendBuffer = kSendBufferBytes;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    Conn* c = nullptr;
    try {
      auto made = std::make_unique<Conn>();
      c = made.get();
      conns[fd] = std::move(made);
    } catch (const std::exception&) {
      // Out of memory: this client is refused, the others go on. Its request is taken first, so that closing
      // does not reset the connection under the 503 made without allocating; no more than a connection may hold
      // unanswered, so that a client sending without end cannot hold the loop here.
      char sink[4096];
      for (size_t taken = 0; taken < kMaxBuffered;) {
        const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0) break;
        taken += static_cast<size_t>(n);
      }
      (void)::send(fd, kUnavailable, sizeof kUnavailable - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      --impl->connections;
      std::snprintf(failure, sizeof failure, "out of memory for a new client");
      ++failures;
      reportFailures(now);
      continue;
    }
    c->fd = fd;
    c->serial = ++impl->serial;
    c->deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
    c->interest = EPOLLIN | EPOLLRDHUP;
    epoll_event ev{};
    ev.events = c->interest;
    ev.data.fd = fd;
    if (::epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &ev) != 0) {
      std::fprintf(stderr, "almanac: a client is refused: epoll_ctl: %s\n", std::strerror(errno));
      conns.erase(fd);
      ::close(fd);
      --impl->connections;
      continue;
    }
  }
}

void DataServer::Impl::Loop::handle(Conn& c, uint32_t events, Clock::time_point now) {
  if ((events & EPOLLERR) || ((events & EPOLLHUP) && c.state == Conn::Rendering)) {
    c.closed = true;
    return;
  }
  if ((events & (EPOLLIN | EPOLLHUP | EPOLLRDHUP)) &&
      (c.state == Conn::ReadingHead || c.state == Conn::DiscardingBody || c.state == Conn::Lingering))
    readSome(c);
  if (!c.closed) drive(c, now);
}

void DataServer::Impl::Loop::readSome(Conn& c) {
  if (c.peerClosed) return;
  size_t room = c.state == Conn::Lingering ? sizeof scratch : kMaxBuffered - std::min(kMaxBuffered, c.in.size());
  if (room == 0) return;
  ssize_t n = ::recv(c.fd, scratch, room, 0);
  if (n > 0) {
    if (c.state != Conn::Lingering)
      c.in.append(scratch, static_cast<size_t>(n));
    else if ((c.lingered += static_cast<size_t>(n)) > kMaxLingerBytes)
      c.closed = true;  // a client that keeps sending after its answer is not waited for
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  c.peerClosed = true;
  if (n < 0 || c.state == Conn::Lingering) c.closed = true;
}

void DataServer::Impl::Loop::drive(Conn& c, Clock::time_point now) {
  step(c, now);
  // Queued once the answers before it are written, so that the kernel tells whether the client takes them.
  if (!c.closed && c.state == Conn::Rendering && !c.renderQueued) queueRender(c);
}

void DataServer::Impl::Loop::step(Conn& c, Clock::time_point now) {
  int answers = 0;
  size_t written = 0;
  for (;;) {
    // Requests are taken while little waits to be sent; their answers go out together.
    while (!c.closed && (c.state == Conn::ReadingHead || c.state == Conn::DiscardingBody) &&
           answers < kAnswersPerTurn && takesRequests(c)) {
      size_t before = c.out.size();
      if (!advanceInput(c, now)) break;
      if (c.out.size() > before) ++answers;
    }
    if (c.closed) return;
    if (c.outFirst == c.out.size()) break;
    Flush f = flush(c, now, written);
    if (c.closed) return;
    if (f != Flush::Done) {
      // Blocked: the client's turn comes when it takes more. Turn over: it is writable, so it comes back at
      // once, after the others.
      setInterest(c, EPOLLOUT);
      return;
    }
    if ((c.state != Conn::ReadingHead && c.state != Conn::DiscardingBody) || answers >= kAnswersPerTurn) break;
  }
  switch (c.state) {
    case Conn::Closing:
      // Closed only once the client has seen the answer: what it still sends is read and dropped for a
      // moment, so that the close does not reset the connection under the answer.
      ::shutdown(c.fd, SHUT_WR);
      c.state = Conn::Lingering;
      c.deadline = now + kLinger;
      std::string().swap(c.in);
      setInterest(c, EPOLLIN | EPOLLRDHUP);
      return;
    case Conn::Lingering: setInterest(c, EPOLLIN | EPOLLRDHUP); return;
    case Conn::Rendering: setInterest(c, 0); return;
    case Conn::ReadingHead:
    case Conn::DiscardingBody:
      // Held by the budget with its answers all written: its input is not watched (it is full), only the client
      // taking those answers.
      if (c.held) {
        watchDrain(c);
        return;
      }
      // Others get their turn; the socket is writable, so the loop comes back at once.
      if (answers >= kAnswersPerTurn && !c.in.empty()) setInterest(c, EPOLLOUT);
      return;
  }
}

// Whether a connection may have another request read while its answers wait. Past the budget of all
// connections, only one that holds nothing, in the server or unsent in its kernel send queue, is read: a client
// that takes its answers is served as ever (read again as soon as they drain), and one that does not waits until
// it does, the budget has room again, or its deadline ends it.
bool DataServer::Impl::Loop::takesRequests(Conn& c) {
  if (c.pinned >= kMaxWaitingBytes || c.out.size() - c.outFirst >= kMaxWaitingAnswers) return false;
  const size_t budget = impl->options.queueBudgetBytes;
  if (budget == 0 || c.in.empty() || impl->queued.load(std::memory_order_relaxed) < budget ||
      (c.pinned == 0 && static_cast<unsigned>(unsentBytes(c.fd)) < static_cast<unsigned>(kDrainedBytes))) {
    unhold(c);
    return true;
  }
  hold(c);
  return false;
}

// Reads the next request out of what the client sent; true when the connection moved on.
bool DataServer::Impl::Loop::advanceInput(Conn& c, Clock::time_point now) {
  if (c.state == Conn::DiscardingBody) {
    size_t take = static_cast<size_t>(std::min<long long>(c.bodyLeft, static_cast<long long>(c.in.size())));
    c.in.erase(0, take);
    c.bodyLeft -= static_cast<long long>(take);
    if (c.bodyLeft > 0) {
      if (c.peerClosed) c.closed = true;
      if (c.in.empty()) std::string().swap(c.in);
      setInterest(c, EPOLLIN | EPOLLRDHUP);
      return false;
    }
    dispatch(c);
    return true;
  }
  if (c.in.empty()) {
    std::string().swap(c.in);  // an idle connection holds no buffer
    if (c.peerClosed) c.closed = true;
    setInterest(c, EPOLLIN | EPOLLRDHUP);
    return false;
  }
  c.req = HttpRequest();
  switch (c.req.parse(c.in, c.scanFrom)) {
    case HttpRequest::Parse::Incomplete:
      if (c.peerClosed) c.closed = true;
      setInterest(c, EPOLLIN | EPOLLRDHUP);
      return false;
    case HttpRequest::Parse::Invalid: answerText(c, c.req.status, std::string(c.req.reason) + "\n", true); return true;
    case HttpRequest::Parse::Complete: break;
  }
  c.in.erase(0, c.req.headLength);
  c.scanFrom = 0;
  c.closeAfter = !c.req.keepAlive || c.peerClosed;
  const HttpRequest& r = c.req;
  // A client that expects 100-continue waits for a word before sending its body: a refusal is said at once
  // (and the connection closed, as the body may follow or not), an accepted body is asked for with 100.
  const bool waitsForWord = r.expectContinue && r.minorVersion >= 1 && r.contentLength > 0;
  if (r.hostCount > 1 || (r.minorVersion >= 1 && r.hostCount == 0)) {
    answerText(c, 400, "an HTTP/1.1 request must carry one Host header\n", true);
  } else if (r.transferEncoding) {
    // A body of unknown length is never read: closing is what keeps it from being taken for a request.
    answerText(c, 411, "a request body must come with Content-Length\n", true);
  } else if (r.contentLength > kMaxDiscardedBody) {
    answerText(c, 413, "the request body is too large; the API takes none\n", true);
  } else if (waitsForWord && r.method != "GET" && r.method != "HEAD") {
    answerText(c, 405, "only GET and HEAD\n", true, "Allow: GET, HEAD\r\n");
  } else {
    c.bodyLeft = std::max(0ll, r.contentLength);
    c.state = Conn::DiscardingBody;
    if (waitsForWord && c.in.size() < static_cast<size_t>(c.bodyLeft)) queueInterim(c, "HTTP/1.1 100 Continue\r\n\r\n");
    (void)now;
  }
  return true;
}

void DataServer::Impl::Loop::dispatch(Conn& c) {
  const HttpRequest& r = c.req;
  if (r.method != "GET" && r.method != "HEAD") {
    answerText(c, 405, "only GET and HEAD\n", false, "Allow: GET, HEAD\r\n");
    return;
  }
  std::shared_ptr<const Document> doc;
  switch (impl->store->findKept(r.path, doc)) {
    case DocumentStore::Status::Ok: answerDocument(c, doc); return;
    case DocumentStore::Status::BadRequest:
      answerText(c, 400, "bad request: the path must be /<key>.xml, letters and digits only\n", false);
      return;
    case DocumentStore::Status::NotFound: answerText(c, 404, "no such document\n", false); return;
    case DocumentStore::Status::Unavailable:
    case DocumentStore::Status::NeedsRendering: break;
  }
  // Rendered on a worker; the connection waits without holding up the loop (answers before it still go out).
  // Its answer is counted before it exists, or thousands rendering at once would all land past the budget.
  c.state = Conn::Rendering;
  c.renderQueued = false;
  c.pinned += kRenderingEstimate;
  impl->queued += kRenderingEstimate;
}

// One render at a time per connection; a client that has taken its answers (nothing waits in the server, little
// unsent in the kernel) is rendered for before those that leave theirs unread.
void DataServer::Impl::Loop::queueRender(Conn& c) {
  const int unsent = c.outFirst == c.out.size() ? unsentBytes(c.fd) : -1;
  const bool takesAnswers = unsent >= 0 && unsent < kDrainedBytes;
  auto done = std::make_unique<Completion>();
  done->fd = c.fd;
  done->serial = c.serial;
  Task task{this, c.req.path, std::move(done)};
  {
    std::lock_guard<std::mutex> lock(impl->taskMutex);
    (takesAnswers ? impl->tasks : impl->later).push_back(std::move(task));
  }
  c.renderQueued = true;
  impl->taskReady.notify_one();
}

void DataServer::Impl::Loop::finishHead(Conn& c, std::string& head) {
  head += "Date: ";
  head += httpDate();
  head += "\r\n";
  if (c.closeAfter)
    head += "Connection: close\r\n";
  else if (c.req.minorVersion == 0)
    head += "Connection: keep-alive\r\n";
  head += "\r\n";
}

// Queues a request's final answer, which ends the request (and, when it closes, the connection's requests).
void DataServer::Impl::Loop::queue(Conn& c, std::string head, const std::shared_ptr<const Document>& doc,
                                   const char* body, size_t length) {
  queueInterim(c, std::move(head), doc, body, length);
  c.state = c.closeAfter ? Conn::Closing : Conn::ReadingHead;
}

void DataServer::Impl::Loop::queueInterim(Conn& c, std::string head, const std::shared_ptr<const Document>& doc,
                                          const char* body, size_t length) {
  const size_t pinned = head.size() + (doc ? doc->body.size() : length);
  c.pinned += pinned;
  impl->queued += pinned;
  c.out.push_back({std::move(head), doc, body, length, pinned});
}

void DataServer::Impl::Loop::answerText(Conn& c, int status, const std::string& text, bool close, const char* extra) {
  c.closeAfter = c.closeAfter || close;
  std::string head =
      "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
      "\r\nContent-Type: text/plain\r\nCache-Control: no-store\r\nContent-Length: " + std::to_string(text.size()) +
      "\r\n" + extra;
  finishHead(c, head);
  if (c.req.method != "HEAD") head += text;
  queue(c, std::move(head));
}

void DataServer::Impl::Loop::answerDocument(Conn& c, const std::shared_ptr<const Document>& doc) {
  const HttpRequest& r = c.req;
  const size_t size = doc->body.size();
  std::string head;
  if (HttpRequest::namesValidator(r.ifNoneMatch, doc->etag)) {
    head = "HTTP/1.1 304 Not Modified\r\nETag: " + doc->etag + "\r\nCache-Control: " + kImmutable + "\r\n";
    finishHead(c, head);
    queue(c, std::move(head));
    return;
  }
  size_t first = 0, last = size - 1;
  RangeAnswer range = RangeAnswer::Whole;
  // A range of another version of the document (If-Range names another validator) gets the whole one.
  if (r.hasRange && (!r.hasIfRange || r.ifRange == doc->etag))
    range = HttpRequest::byteRange(r.range, size, first, last);
  if (range == RangeAnswer::Unsatisfiable) {
    head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(size) +
           "\r\nContent-Length: 0\r\nETag: " + doc->etag + "\r\n";
    finishHead(c, head);
    queue(c, std::move(head));
    return;
  }
  size_t length = last - first + 1;
  head = range == RangeAnswer::Part ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  head += "Content-Type: application/xml; charset=utf-8\r\nContent-Length: ";
  head += std::to_string(length);
  if (range == RangeAnswer::Part)
    head +=
        "\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
  head += "\r\nETag: ";
  head += doc->etag;
  head += "\r\nCache-Control: ";
  head += kImmutable;
  head += "\r\nAccept-Ranges: bytes\r\n";
  finishHead(c, head);
  // Sent straight from the kept document, never past its end.
  if (r.method == "HEAD")
    queue(c, std::move(head));
  else
    queue(c, std::move(head), doc, doc->body.data() + first, length);
}

// Sends what waits, several answers to a call, up to what one turn may write.
DataServer::Impl::Loop::Flush DataServer::Impl::Loop::flush(Conn& c, Clock::time_point now, size_t& written) {
  while (c.outFirst < c.out.size()) {
    if (written >= kBytesPerTurn) return Flush::TurnOver;
    iovec iov[kMaxIov];
    int count = 0;
    size_t room = kBytesPerTurn - written, asked = 0, skip = c.outSent;
    auto add = [&](const char* data, size_t length) {
      if (skip >= length) {
        skip -= length;
        return;
      }
      length = std::min(length - skip, room - asked);
      if (length > 0) iov[count++] = {const_cast<char*>(data) + skip, length};
      asked += length;
      skip = 0;
    };
    for (size_t i = c.outFirst; i < c.out.size() && count + 2 <= kMaxIov && asked < room; ++i) {
      add(c.out[i].head.data(), c.out[i].head.size());
      if (asked < room) add(c.out[i].body, c.out[i].bodyLength);
    }
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = static_cast<size_t>(count);
    ssize_t n = ::sendmsg(c.fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) c.closed = true;
      if (!c.closed && c.unackedSeen < 0) c.unackedSeen = unackedBytes(c.fd);
      return Flush::Blocked;
    }
    // A client that stops reading is dropped once it has taken nothing for the timeout.
    c.deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
    c.unackedSeen = -1;
    size_t sent = static_cast<size_t>(n);
    written += sent;
    while (sent > 0) {
      Answer& a = c.out[c.outFirst];
      size_t left = a.head.size() + a.bodyLength - c.outSent;
      if (sent < left) {
        c.outSent += sent;
        break;
      }
      sent -= left;
      release(c, a);
      ++c.outFirst;
      c.outSent = 0;
    }
    if (static_cast<size_t>(n) < asked) {  // the socket took what it could
      c.unackedSeen = unackedBytes(c.fd);
      return Flush::Blocked;
    }
  }
  c.out.clear();
  c.outFirst = 0;
  if (c.out.capacity() > 4) std::vector<Answer>().swap(c.out);
  // Ready for the next request: its head must come within the timeout.
  c.deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
  return Flush::Done;
}

void DataServer::Impl::Loop::completions(Clock::time_point now) {
  Completion* ready;
  {
    std::lock_guard<std::mutex> lock(doneMutex);
    ready = std::exchange(doneFirst, nullptr);
    doneLast = nullptr;
  }
  while (ready) {
    std::unique_ptr<Completion> d(std::exchange(ready, ready->next));
    auto it = conns.find(d->fd);
    if (it == conns.end() || it->second->serial != d->serial || it->second->state != Conn::Rendering) continue;
    Conn& c = *it->second;
    guarded(d->fd, [&] {
      c.pinned -= kRenderingEstimate;
      impl->queued -= kRenderingEstimate;
      switch (d->status) {
        case DocumentStore::Status::Ok: answerDocument(c, d->doc); break;
        case DocumentStore::Status::BadRequest: answerText(c, 400, "bad request\n", false); break;
        case DocumentStore::Status::NotFound: answerText(c, 404, "no such document\n", false); break;
        case DocumentStore::Status::Unavailable:
        case DocumentStore::Status::NeedsRendering:
          answerText(c, 503,
                     "this document cannot be made now: a data file it needs is damaged or unreadable, or the server "
                     "is short of memory (its log says which); try again later\n",
                     false, "Retry-After: 60\r\n");
          break;
      }
      c.deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
      drive(c, now);
    });
    if (conns.count(d->fd) && c.closed) destroy(d->fd);
  }
}

void DataServer::Impl::Loop::sweep(Clock::time_point now) {
  const auto timeout = std::chrono::seconds(impl->options.timeoutSeconds);
  std::vector<int> retry, expired;
  try {
    // The budget may have room again: every held connection is looked at.
    if (now - lastHeldRetry >= std::chrono::milliseconds(impl->options.heldRetryMillis)) {
      lastHeldRetry = now;
      retry.reserve(held.size());
      for (auto& entry : held) retry.push_back(entry.second);
    }
    for (auto& [fd, c] : conns) {
      if (c->state == Conn::Rendering || now < c->deadline) continue;
      // A client whose answers wait in the kernel is still reading them while they shrink.
      if (c->unackedSeen >= 0) {
        const int unacked = unackedBytes(fd);
        if (unacked >= 0 && unacked < c->unackedSeen) {
          c->unackedSeen = unacked;
          c->deadline = now + timeout;
          continue;
        }
      }
      expired.push_back(fd);
    }
  } catch (const std::exception&) {
    // Out of memory: the next sweep tries again.
    std::snprintf(failure, sizeof failure, "out of memory for the sweep over the connections");
    ++failures;
    return;
  }
  for (int fd : retry) {
    auto it = conns.find(fd);
    if (it == conns.end() || !it->second->held) continue;
    Conn& c = *it->second;
    guarded(fd, [&] { drive(c, now); });
    if (conns.count(fd) && c.closed) destroy(fd);
  }
  for (int fd : expired) destroy(fd);
}

void DataServer::Impl::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(taskMutex);
      taskReady.wait(lock, [&] { return stopping || !tasks.empty() || !later.empty(); });
      if (stopping) return;
      std::deque<Task>& from = tasks.empty() ? later : tasks;
      task = std::move(from.front());
      from.pop_front();
    }
    Completion& done = *task.done;
    // Whatever fails, the client gets a 503 that is never kept, and the next request tries again.
    try {
      done.status = store->find(task.path, done.doc);
    } catch (const std::bad_alloc&) {
      done.status = DocumentStore::Status::Unavailable;
      std::fprintf(stderr,
                   "almanac: %s not served (503): out of memory while making it; the next request tries again (raise "
                   "--memory or the process's memory limit)\n",
                   task.path.c_str());
    } catch (const std::exception& e) {
      done.status = DocumentStore::Status::Unavailable;
      std::fprintf(stderr, "almanac: %s not served (503): %s; the next request tries again\n", task.path.c_str(),
                   e.what());
    } catch (...) {
      done.status = DocumentStore::Status::Unavailable;
      std::fprintf(stderr, "almanac: %s not served (503): making it failed; the next request tries again\n",
                   task.path.c_str());
    }
    if (done.status != DocumentStore::Status::Ok) done.doc.reset();
    {
      std::lock_guard<std::mutex> lock(task.loop->doneMutex);
      Completion* node = task.done.release();
      (task.loop->doneLast ? task.loop->doneLast->next : task.loop->doneFirst) = node;
      task.loop->doneLast = node;
    }
    wake(*task.loop);
  }
}

DataServer::DataServer(DocumentStore& store, Options options) : impl_(new Impl), options_(std::move(options)) {
  if (options_.threads <= 0) {
    unsigned hw = std::thread::hardware_concurrency();
    options_.threads = static_cast<int>(std::max(1u, std::min(hw ? hw : 1u, 4u)));
  }
  if (options_.timeoutSeconds <= 0) options_.timeoutSeconds = 5;
  impl_->store = &store;
  impl_->options = options_;
  impl_->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (int i = 0; i < options_.threads; ++i) {
    auto loop = std::make_unique<Impl::Loop>();
    loop->impl = impl_.get();
    loop->epfd = ::epoll_create1(EPOLL_CLOEXEC);
    const char* failed = loop->epfd < 0 ? "epoll_create1" : nullptr;
    if (!failed) {
      loop->wakefd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      if (loop->wakefd < 0) failed = "eventfd";
    }
    if (!failed) {
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.fd = loop->wakefd;
      if (::epoll_ctl(loop->epfd, EPOLL_CTL_ADD, loop->wakefd, &ev) != 0) failed = "epoll_ctl";
    }
    impl_->loops.push_back(std::move(loop));
    if (failed) {
      impl_->setupError = std::string("cannot make the server's event loops: ") + failed + ": " + std::strerror(errno) +
                          " (too many open files? raise the limit with ulimit -n, or pass fewer --threads)";
      break;
    }
  }
}

DataServer::~DataServer() {
  stop();
  for (auto& loop : impl_->loops) {
    for (auto& [fd, c] : loop->conns) ::close(fd);
    if (loop->epfd >= 0) ::close(loop->epfd);
    if (loop->wakefd >= 0) ::close(loop->wakefd);
  }
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  if (impl_->reserveFd >= 0) ::close(impl_->reserveFd);
}

bool DataServer::bind(std::string* error) {
  std::string where = options_.host + ":" + std::to_string(options_.port);
  if (!impl_->setupError.empty()) {
    if (error) *error = impl_->setupError;
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int rc = ::getaddrinfo(options_.host.c_str(), std::to_string(options_.port).c_str(), &hints, &found);
  if (rc != 0) {
    if (error)
      *error = "cannot listen on " + where + ": the host " + options_.host + " is not known (" + gai_strerror(rc) +
               "); pass --host an address of this machine, such as 127.0.0.1";
    return false;
  }
  int lastError = 0;
  for (addrinfo* a = found; a && impl_->listenFd < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // A burst of clients waits in the queue instead of retrying its SYN.
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4096) != 0) {
      lastError = errno;
      ::close(fd);
      continue;
    }
    impl_->listenFd = fd;
  }
  ::freeaddrinfo(found);
  if (impl_->listenFd < 0) {
    if (error)
      *error = "cannot listen on " + where + ": " + std::strerror(lastError) +
               " (is another server running on that port? pick one with --port)";
    return false;
  }
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  ::getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = addr.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port)
                                     : ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  // What the process holds now stays with it; each render worker may need a season's files on top.
  const int held = openDescriptors();
  const int own = held >= 0 ? held : 3 + 2 + 2 * static_cast<int>(impl_->loops.size());
  const int forFiles = options_.threads * kDescriptorsPerWorker + kDescriptorsSpare;
  impl_->reserved = own + forFiles;
  if (impl_->connectionCap() < 1) {
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    if (error)
      *error = "cannot serve on " + where + ": the open-file limit of " + std::to_string(lim.rlim_cur) +
               " leaves no descriptor for clients beside the " + std::to_string(impl_->reserved) +
               " kept for the server and its data files (raise it with ulimit -n, or pass fewer --threads)";
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
    return false;
  }
  // Every loop takes new clients; the kernel wakes one of them for each.
  for (auto& loop : impl_->loops) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.fd = impl_->listenFd;
    if (::epoll_ctl(loop->epfd, EPOLL_CTL_ADD, impl_->listenFd, &ev) != 0) {
      if (error)
        *error = "cannot listen on " + where + ": epoll_ctl: " + std::strerror(errno) +
                 " (the system is short of memory or of descriptors; raise the limit with ulimit -n)";
      ::close(impl_->listenFd);
      impl_->listenFd = -1;
      return false;
    }
  }
  return true;
}

bool DataServer::run() {
  std::vector<std::thread> threads;
  bool started = true;
  try {
    threads.reserve(static_cast<size_t>(options_.threads) + impl_->loops.size());
    for (int i = 0; i < options_.threads; ++i) threads.emplace_back([this] { impl_->work(); });
    for (size_t i = 1; i < impl_->loops.size(); ++i) threads.emplace_back([this, i] { impl_->loops[i]->run(); });
  } catch (const std::exception& e) {
    std::fprintf(stderr,
                 "almanac: the server stops: cannot start its threads (%s); raise the process's memory or thread "
                 "limits, or pass fewer --threads\n",
                 e.what());
    started = false;
    impl_->failed = true;
  }
  if (started) impl_->loops[0]->run();
  stop();
  for (auto& t : threads) t.join();
  // Whatever the clients were doing, their connections end now.
  for (auto& loop : impl_->loops) {
    for (auto& [fd, c] : loop->conns) ::close(fd);
    impl_->connections -= static_cast<int>(loop->conns.size());
    loop->conns.clear();
    impl_->heldCount -= loop->held.size();
    loop->held.clear();
  }
  impl_->queued = 0;
  impl_->reportRefusal(Clock::now(), true);
  std::lock_guard<std::mutex> lock(impl_->taskMutex);
  impl_->tasks.clear();
  impl_->later.clear();
  return !impl_->failed;
}

size_t DataServer::queuedBytes() const { return impl_->queued.load(); }

int DataServer::connectionCap() const { return impl_->connectionCap(); }

size_t DataServer::heldConnections() const { return impl_->heldCount.load(); }

void DataServer::stop() {
  if (!impl_) return;
  {
    std::lock_guard<std::mutex> lock(impl_->taskMutex);
    impl_->stopping = true;
  }
  impl_->taskReady.notify_all();
  for (auto& loop : impl_->loops) impl_->wake(*loop);
}
