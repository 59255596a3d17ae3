#include "DataServer.h"

#include "DocumentStore.h"
#include "HttpRequest.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Document = DocumentStore::Document;

const char* kImmutable = "public, max-age=31536000, immutable";
// What one connection may hold of unanswered input: a head and the start of a pipelined one.
constexpr size_t kMaxBuffered = 2 * HttpRequest::kMaxHeadBytes;
// A body sent with a GET is read by its length and dropped up to this; past it the request is refused.
constexpr long long kMaxDiscardedBody = 64 * 1024;
// Pipelined answers given in one go before other connections get their turn.
constexpr int kAnswersPerTurn = 32;
constexpr auto kLinger = std::chrono::seconds(2);
constexpr size_t kMaxLingerBytes = 1 << 20;
constexpr auto kSweepEvery = std::chrono::milliseconds(100);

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

  struct Conn {
    enum State { ReadingHead, DiscardingBody, Rendering, Writing, Lingering };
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
    std::string head;
    size_t headSent = 0;
    size_t lingered = 0;
    std::shared_ptr<const Document> doc;
    const char* body = nullptr;
    size_t bodyLength = 0, bodySent = 0;
  };

  struct Completion {
    int fd;
    uint64_t serial;
    DocumentStore::Status status;
    std::shared_ptr<const Document> doc;
  };

  struct Task {
    Loop* loop;
    int fd;
    uint64_t serial;
    std::string path;
  };

  struct Loop {
    Impl* impl = nullptr;
    int epfd = -1;
    int wakefd = -1;
    std::unordered_map<int, std::unique_ptr<Conn>> conns;
    std::mutex doneMutex;
    std::vector<Completion> done;
    std::string date;
    time_t dateSecond = 0;
    char scratch[kMaxBuffered];

    void run();
    void accept(Clock::time_point now);
    void handle(Conn& c, uint32_t events, Clock::time_point now);
    void readSome(Conn& c);
    void drive(Conn& c, Clock::time_point now);
    bool advanceInput(Conn& c, Clock::time_point now);
    bool writeSome(Conn& c, Clock::time_point now);
    void dispatch(Conn& c);
    void answerDocument(Conn& c, const std::shared_ptr<const Document>& doc);
    void answerText(Conn& c, int status, const std::string& text, bool close, const char* extra = "");
    void finishHead(Conn& c, bool document);
    void completions(Clock::time_point now);
    void sweep(Clock::time_point now);
    void setInterest(Conn& c, uint32_t events);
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
  std::atomic<uint64_t> serial{0};
  std::mutex taskMutex;
  std::condition_variable taskReady;
  std::deque<Task> tasks;

  void work();
  void wake(Loop& loop) {
    uint64_t one = 1;
    ssize_t n = ::write(loop.wakefd, &one, sizeof one);
    (void)n;
  }
};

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
  ::epoll_ctl(epfd, EPOLL_CTL_MOD, c.fd, &ev);
  c.interest = events;
}

void DataServer::Impl::Loop::destroy(int fd) {
  auto it = conns.find(fd);
  if (it == conns.end()) return;
  ::epoll_ctl(epfd, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  conns.erase(it);
  --impl->connections;
}

void DataServer::Impl::Loop::run() {
  epoll_event events[256];
  auto lastSweep = Clock::now();
  while (!impl->stopping) {
    int n = ::epoll_wait(epfd, events, 256, 100);
    if (n < 0 && errno != EINTR) break;
    auto now = Clock::now();
    for (int i = 0; i < n && !impl->stopping; ++i) {
      int fd = events[i].data.fd;
      if (fd == impl->listenFd) {
        accept(now);
      } else if (fd == wakefd) {
        uint64_t count;
        ssize_t r = ::read(wakefd, &count, sizeof count);
        (void)r;
        completions(now);
      } else {
        auto it = conns.find(fd);
        if (it == conns.end()) continue;
        Conn& c = *it->second;
        handle(c, events[i].events, now);
        if (c.closed) destroy(fd);
      }
    }
    if (now - lastSweep >= kSweepEvery) {
      lastSweep = now;
      sweep(now);
    }
  }
}

void DataServer::Impl::Loop::accept(Clock::time_point now) {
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
    if (impl->connections.fetch_add(1) >= impl->options.maxConnections) {
      --impl->connections;
      ::close(fd);
      continue;
    }
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto c = std::make_unique<Conn>();
    c->fd = fd;
    c->serial = ++impl->serial;
    c->deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
    c->interest = EPOLLIN | EPOLLRDHUP;
    epoll_event ev{};
    ev.events = c->interest;
    ev.data.fd = fd;
    if (::epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      --impl->connections;
      continue;
    }
    conns[fd] = std::move(c);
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
  int answers = 0;
  while (!c.closed) {
    bool moved = false;
    switch (c.state) {
      case Conn::ReadingHead:
      case Conn::DiscardingBody:
        if (answers >= kAnswersPerTurn && !c.in.empty()) {
          // Others get their turn; the socket is writable, so the loop comes back at once.
          setInterest(c, EPOLLOUT);
          return;
        }
        moved = advanceInput(c, now);
        break;
      case Conn::Writing:
        moved = writeSome(c, now);
        if (moved) ++answers;
        break;
      case Conn::Rendering: return;
      case Conn::Lingering: setInterest(c, EPOLLIN | EPOLLRDHUP); return;
    }
    if (!moved) return;
  }
}

// Reads the next request out of what the client sent; true when the connection moved on to an answer.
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
  if (r.hostCount > 1 || (r.minorVersion >= 1 && r.hostCount == 0)) {
    answerText(c, 400, "an HTTP/1.1 request must carry one Host header\n", true);
  } else if (r.transferEncoding) {
    // A body of unknown length is never read: closing is what keeps it from being taken for a request.
    answerText(c, 411, "a request body must come with Content-Length\n", true);
  } else if (r.contentLength > kMaxDiscardedBody) {
    answerText(c, 413, "the request body is too large; the API takes none\n", true);
  } else {
    c.bodyLeft = std::max(0ll, r.contentLength);
    c.state = Conn::DiscardingBody;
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
  // Rendered on a worker; the connection waits without holding up the loop.
  c.state = Conn::Rendering;
  setInterest(c, 0);
  {
    std::lock_guard<std::mutex> lock(impl->taskMutex);
    impl->tasks.push_back({this, c.fd, c.serial, r.path});
  }
  impl->taskReady.notify_one();
}

void DataServer::Impl::Loop::finishHead(Conn& c, bool document) {
  c.head += "Date: ";
  c.head += httpDate();
  c.head += "\r\n";
  if (c.closeAfter)
    c.head += "Connection: close\r\n";
  else if (c.req.minorVersion == 0)
    c.head += "Connection: keep-alive\r\n";
  c.head += "\r\n";
  (void)document;
  c.headSent = 0;
  c.bodySent = 0;
  c.state = Conn::Writing;
}

void DataServer::Impl::Loop::answerText(Conn& c, int status, const std::string& text, bool close, const char* extra) {
  c.closeAfter = c.closeAfter || close;
  c.doc.reset();
  c.head = "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
           "\r\nContent-Type: text/plain\r\nCache-Control: no-store\r\nContent-Length: " + std::to_string(text.size()) +
           "\r\n" + extra;
  finishHead(c, false);
  if (c.req.method != "HEAD") c.head += text;
  c.body = nullptr;
  c.bodyLength = 0;
}

void DataServer::Impl::Loop::answerDocument(Conn& c, const std::shared_ptr<const Document>& doc) {
  const HttpRequest& r = c.req;
  bool head = r.method == "HEAD";
  c.doc = doc;
  c.body = nullptr;
  c.bodyLength = 0;
  const size_t size = doc->body.size();
  if (HttpRequest::namesValidator(r.ifNoneMatch, doc->etag)) {
    c.head = "HTTP/1.1 304 Not Modified\r\nETag: " + doc->etag + "\r\nCache-Control: " + kImmutable + "\r\n";
    finishHead(c, true);
    return;
  }
  size_t first = 0, last = size - 1;
  RangeAnswer range = RangeAnswer::Whole;
  // A range of another version of the document (If-Range names another validator) gets the whole one.
  if (r.hasRange && (!r.hasIfRange || r.ifRange == doc->etag))
    range = HttpRequest::byteRange(r.range, size, first, last);
  if (range == RangeAnswer::Unsatisfiable) {
    c.head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + std::to_string(size) +
             "\r\nContent-Length: 0\r\nETag: " + doc->etag + "\r\n";
    finishHead(c, true);
    return;
  }
  size_t length = last - first + 1;
  c.head = range == RangeAnswer::Part ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
  c.head += "Content-Type: application/xml; charset=utf-8\r\nContent-Length: ";
  c.head += std::to_string(length);
  if (range == RangeAnswer::Part)
    c.head +=
        "\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(size);
  c.head += "\r\nETag: ";
  c.head += doc->etag;
  c.head += "\r\nCache-Control: ";
  c.head += kImmutable;
  c.head += "\r\nAccept-Ranges: bytes\r\n";
  finishHead(c, true);
  // Written straight from the kept document, never past its end.
  if (!head) {
    c.body = doc->body.data() + first;
    c.bodyLength = length;
  }
}

// Writes what the socket takes; true when the answer is done and the connection moved on.
bool DataServer::Impl::Loop::writeSome(Conn& c, Clock::time_point now) {
  while (c.headSent < c.head.size() || c.bodySent < c.bodyLength) {
    iovec iov[2];
    int count = 0;
    if (c.headSent < c.head.size())
      iov[count++] = {const_cast<char*>(c.head.data()) + c.headSent, c.head.size() - c.headSent};
    if (c.bodySent < c.bodyLength) iov[count++] = {const_cast<char*>(c.body) + c.bodySent, c.bodyLength - c.bodySent};
    msghdr msg{};
    msg.msg_iov = iov;
    msg.msg_iovlen = static_cast<size_t>(count);
    ssize_t n = ::sendmsg(c.fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        setInterest(c, EPOLLOUT);
        return false;
      }
      c.closed = true;
      return false;
    }
    // A client that stops reading is dropped once it has taken nothing for the timeout.
    c.deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
    size_t sent = static_cast<size_t>(n);
    size_t toHead = std::min(sent, c.head.size() - c.headSent);
    c.headSent += toHead;
    c.bodySent += sent - toHead;
  }
  c.doc.reset();
  c.body = nullptr;
  c.bodyLength = 0;
  if (c.head.capacity() > 4096) std::string().swap(c.head);
  if (c.closeAfter) {
    // Closed only once the client has seen the answer: what it still sends is read and dropped for a
    // moment, so that the close does not reset the connection under the answer.
    ::shutdown(c.fd, SHUT_WR);
    c.state = Conn::Lingering;
    c.deadline = now + kLinger;
    std::string().swap(c.in);
    setInterest(c, EPOLLIN | EPOLLRDHUP);
    return false;
  }
  c.state = Conn::ReadingHead;
  c.deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
  setInterest(c, EPOLLIN | EPOLLRDHUP);
  return true;
}

void DataServer::Impl::Loop::completions(Clock::time_point now) {
  std::vector<Completion> ready;
  {
    std::lock_guard<std::mutex> lock(doneMutex);
    ready.swap(done);
  }
  for (Completion& d : ready) {
    auto it = conns.find(d.fd);
    if (it == conns.end() || it->second->serial != d.serial || it->second->state != Conn::Rendering) continue;
    Conn& c = *it->second;
    switch (d.status) {
      case DocumentStore::Status::Ok: answerDocument(c, d.doc); break;
      case DocumentStore::Status::BadRequest: answerText(c, 400, "bad request\n", false); break;
      case DocumentStore::Status::NotFound: answerText(c, 404, "no such document\n", false); break;
      case DocumentStore::Status::Unavailable:
      case DocumentStore::Status::NeedsRendering:
        answerText(c, 503,
                   "this document cannot be made now: a data file it needs is damaged or unreadable (the server's "
                   "log says which); try again later\n",
                   false, "Retry-After: 60\r\n");
        break;
    }
    c.deadline = now + std::chrono::seconds(impl->options.timeoutSeconds);
    drive(c, now);
    if (c.closed) destroy(c.fd);
  }
}

void DataServer::Impl::Loop::sweep(Clock::time_point now) {
  std::vector<int> expired;
  for (auto& [fd, c] : conns)
    if (c->state != Conn::Rendering && now >= c->deadline) expired.push_back(fd);
  for (int fd : expired) destroy(fd);
}

void DataServer::Impl::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(taskMutex);
      taskReady.wait(lock, [&] { return stopping || !tasks.empty(); });
      if (stopping) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    Completion done{task.fd, task.serial, DocumentStore::Status::Unavailable, nullptr};
    try {
      done.status = store->find(task.path, done.doc);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "almanac: %s not served: %s\n", task.path.c_str(), e.what());
    }
    {
      std::lock_guard<std::mutex> lock(task.loop->doneMutex);
      task.loop->done.push_back(std::move(done));
    }
    wake(*task.loop);
  }
}

DataServer::DataServer(DocumentStore& store, Options options) : impl_(new Impl), options_(std::move(options)) {
  // A client that goes away in the middle of an answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Thousands of connections need as many descriptors as the system allows this process.
  rlimit lim;
  if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
  }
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
    loop->wakefd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = loop->wakefd;
    ::epoll_ctl(loop->epfd, EPOLL_CTL_ADD, loop->wakefd, &ev);
    impl_->loops.push_back(std::move(loop));
  }
}

DataServer::~DataServer() {
  stop();
  for (auto& loop : impl_->loops) {
    for (auto& [fd, c] : loop->conns) ::close(fd);
    ::close(loop->epfd);
    ::close(loop->wakefd);
  }
  if (impl_->listenFd >= 0) ::close(impl_->listenFd);
  if (impl_->reserveFd >= 0) ::close(impl_->reserveFd);
}

bool DataServer::bind(std::string* error) {
  std::string where = options_.host + ":" + std::to_string(options_.port);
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
  // Every loop takes new clients; the kernel wakes one of them for each.
  for (auto& loop : impl_->loops) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.fd = impl_->listenFd;
    ::epoll_ctl(loop->epfd, EPOLL_CTL_ADD, impl_->listenFd, &ev);
  }
  return true;
}

void DataServer::run() {
  std::vector<std::thread> threads;
  for (int i = 0; i < options_.threads; ++i) threads.emplace_back([this] { impl_->work(); });
  for (size_t i = 1; i < impl_->loops.size(); ++i) threads.emplace_back([this, i] { impl_->loops[i]->run(); });
  impl_->loops[0]->run();
  stop();
  for (auto& t : threads) t.join();
  // Whatever the clients were doing, their connections end now.
  for (auto& loop : impl_->loops) {
    for (auto& [fd, c] : loop->conns) ::close(fd);
    impl_->connections -= static_cast<int>(loop->conns.size());
    loop->conns.clear();
  }
  std::lock_guard<std::mutex> lock(impl_->taskMutex);
  impl_->tasks.clear();
}

void DataServer::stop() {
  if (!impl_) return;
  {
    std::lock_guard<std::mutex> lock(impl_->taskMutex);
    impl_->stopping = true;
  }
  impl_->taskReady.notify_all();
  for (auto& loop : impl_->loops) impl_->wake(*loop);
}
