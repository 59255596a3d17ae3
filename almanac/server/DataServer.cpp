#include "DataServer.h"

#include "DocumentStore.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <thread>
#include <cstring>
#include <sys/socket.h>

namespace {

const char* kImmutable = "public, max-age=31536000, immutable";

// Whether an If-None-Match header names this validator (a list, or "*").
bool matches(const std::string& header, const std::string& etag) {
  if (header.empty()) return false;
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find(',', pos);
    if (end == std::string::npos) end = header.size();
    size_t a = pos, b = end;
    while (a < b && (header[a] == ' ' || header[a] == '\t')) ++a;
    while (b > a && (header[b - 1] == ' ' || header[b - 1] == '\t')) --b;
    std::string item = header.substr(a, b - a);
    if (item.compare(0, 2, "W/") == 0) item = item.substr(2);
    if (item == "*" || item == etag) return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

struct DataServer::Impl {
  httplib::Server server;
  DocumentStore* store = nullptr;
  int listenSocket = -1;
  std::atomic<bool> running{false};
};

DataServer::DataServer(DocumentStore& store, Options options) : impl_(new Impl), options_(std::move(options)) {
  // A client that goes away in the middle of an answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  impl_->store = &store;
  httplib::Server& s = impl_->server;
  int threads = options_.threads > 0 ? options_.threads : 1;
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_read_timeout(options_.timeoutSeconds, 0);
  s.set_write_timeout(options_.timeoutSeconds, 0);
  s.set_keep_alive_timeout(options_.timeoutSeconds);
  s.set_keep_alive_max_count(10000);
  s.set_payload_max_length(4096);
  s.set_tcp_nodelay(true);
  Impl* impl = impl_.get();
  s.set_socket_options([impl](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    impl->listenSocket = sock;
  });

  s.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
    std::shared_ptr<const DocumentStore::Document> doc;
    switch (impl->store->find(req.path, doc)) {
      case DocumentStore::Status::BadRequest:
        res.status = 400;
        res.set_header("Cache-Control", "no-store");
        res.set_content("bad request: the path must be /<key>.xml, letters and digits only\n", "text/plain");
        return;
      case DocumentStore::Status::NotFound:
        res.status = 404;
        res.set_header("Cache-Control", "no-store");
        res.set_content("no such document\n", "text/plain");
        return;
      case DocumentStore::Status::Ok: break;
    }
    res.set_header("ETag", doc->etag);
    res.set_header("Cache-Control", kImmutable);
    if (matches(req.get_header_value("If-None-Match"), doc->etag)) {
      res.status = 304;
      return;
    }
    // A range that starts past the end cannot be served (the library would answer 206 with nothing).
    const auto size = static_cast<ssize_t>(doc->body.size());
    for (const auto& range : req.ranges)
      if (range.first >= size || (range.first < 0 && range.second == 0)) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
      }
    // The status is left to the library: 200, or 206 when the client asked for a range.
    // Written straight from the kept document: no copy per request, and never re-encoded, so the
    // bytes always match their validator.
    res.set_content_provider(doc->body.size(), "application/xml; charset=utf-8",
                             [doc](size_t offset, size_t length, httplib::DataSink& sink) {
                               return sink.write(doc->body.data() + offset, length);
                             });
  });
  // Anything but GET and HEAD is not part of the API.
  auto refuse = [](const httplib::Request&, httplib::Response& res) {
    res.status = 405;
    res.set_header("Allow", "GET, HEAD");
    res.set_content("only GET and HEAD\n", "text/plain");
  };
  s.Post(".*", refuse);
  s.Put(".*", refuse);
  s.Delete(".*", refuse);
  s.Patch(".*", refuse);
}

DataServer::~DataServer() { stop(); }

bool DataServer::bind(std::string* error) {
  httplib::Server& s = impl_->server;
  if (options_.port == 0) {
    port_ = s.bind_to_any_port(options_.host.c_str());
  } else {
    port_ = s.bind_to_port(options_.host.c_str(), options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    if (error)
      *error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + std::strerror(errno) +
               " (is another server running on that port? pick one with --port)";
    return false;
  }
  // The library listens with a backlog of 5; a burst of clients must not wait for SYN retries.
  if (impl_->listenSocket >= 0) ::listen(impl_->listenSocket, 1024);
  return true;
}

void DataServer::run() {
  impl_->running = true;
  impl_->server.listen_after_bind();
  impl_->running = false;
}

void DataServer::stop() {
  if (!impl_) return;
  // run() may not have reached its accept loop yet: the library ignores a stop before that.
  while (impl_->running && !impl_->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (impl_->server.is_running()) impl_->server.stop();
}
