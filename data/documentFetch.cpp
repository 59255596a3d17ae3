#include "documentFetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "baseURL.h"
#include "ofUtils.h"

std::mutex documentFetch::optionsMutex;
documentFetch::options documentFetch::current;
bool documentFetch::haveCurrent = false;

namespace {
// libcurl's global set-up costs 3 to 5 ms (its TLS library's), kept off the start-up: it runs on the first
// fetch, once. This libcurl's set-up is safe beside other threads (it reports CURL_VERSION_THREADSAFE); one
// that is not gets it before main instead. The handles outlive main's return (a loader may still be ending),
// so nothing tears it down.
bool threadSafeSetUp() { return (curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_THREADSAFE) != 0; }

bool curlReady() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

struct setUpBeforeMain {
  setUpBeforeMain() {
    if (!threadSafeSetUp()) curlReady();
  }
} setUpIfNeeded;

bool isSafeKey(const std::string& key) {
  for (unsigned char c : key) {
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

// The shipped team list lies in the working folder; its name is never a working file.
bool namesShippedFile(const std::string& key) {
  std::string lower;
  for (unsigned char c : key) lower += static_cast<char>(std::tolower(c));
  return lower == "teams";
}

// The idle handles, never destroyed: a loader may still be ending after main returns, and a pool that ended
// with the statics would leave its handles unreachable.
struct handlePool {
  std::mutex mutex;
  std::vector<void*> idle;
};
handlePool& pool() {
  static handlePool* p = new handlePool();
  return *p;
}

struct sink {
  int fd = -1;
  long long written = 0;
  long long maxBytes = 0;
  bool tooBig = false;
  int writeErrno = 0;
};

// A body past the limit without a declared length stops here; returning short aborts the transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
  sink* s = static_cast<sink*>(user);
  const size_t n = size * count;
  if (s->written + static_cast<long long>(n) > s->maxBytes) {
    s->tooBig = true;
    return 0;
  }
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(s->fd, data + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      s->writeErrno = errno;
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  s->written += static_cast<long long>(n);
  return n;
}
}  // namespace

documentFetch::options documentFetch::defaultOptions() {
  options o;
  o.baseURL = BASE_URL;
  return o;
}

void documentFetch::setOptions(const options& o) {
  std::lock_guard<std::mutex> guard(optionsMutex);
  current = o;
  haveCurrent = true;
}

documentFetch::options documentFetch::getOptions() {
  std::lock_guard<std::mutex> guard(optionsMutex);
  return haveCurrent ? current : defaultOptions();
}

bool documentFetch::isFetchableKey(const std::string& key) { return isSafeKey(key) && !namesShippedFile(key); }

std::string documentFetch::encodePathSegment(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string documentFetch::workingFile(const std::string& name) { return ofToDataPath("xml/" + name); }

std::string documentFetch::protocolFor(const std::string& baseURL) {
  std::string scheme;
  for (char c : baseURL) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme == "http" || scheme == "https" ? scheme : std::string();
}

void* documentFetch::takeHandle() {
  {
    std::lock_guard<std::mutex> guard(pool().mutex);
    if (!pool().idle.empty()) {
      void* h = pool().idle.back();
      pool().idle.pop_back();
      return h;
    }
  }
  return curlReady() ? curl_easy_init() : nullptr;
}

void documentFetch::giveBack(void* handle) {
  std::lock_guard<std::mutex> guard(pool().mutex);
  pool().idle.push_back(handle);
}

std::string documentFetch::download(const options& o, const std::string& url, int fd) {
  CURL* curl = static_cast<CURL*>(takeHandle());
  if (!curl) return "the HTTP client did not start; check libcurl's installation";
  // A reset keeps the handle's open connections; every option of the last transfer goes.
  curl_easy_reset(curl);
  const std::string protocol = protocolFor(o.baseURL);
  char errorText[CURL_ERROR_SIZE] = "";
  sink body;
  body.fd = fd;
  body.maxBytes = o.maxBytes;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocol.c_str());
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocol.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts from a loader thread must not raise signals
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(o.connectTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(o.maxTimeSeconds));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  giveBack(curl);

  if (body.tooBig) return "the document is larger than " + std::to_string(o.maxBytes) + " bytes";
  if (body.writeErrno != 0) return std::string("writing the working file failed: ") + std::strerror(body.writeErrno);
  if (code != CURLE_OK) return errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  if (status < 200 || status > 299) return "the data API answered HTTP " + std::to_string(status);
  return std::string();
}

bool documentFetch::fetch(const std::string& key, const std::string& root, ofxXmlSettings& reader) {
  if (!isSafeKey(key)) {
    std::fprintf(stderr, "Refused to fetch the document key \"%s\": only letters, digits, '-' and '_'.\n", key.c_str());
    return false;
  }
  if (namesShippedFile(key)) {
    std::fprintf(stderr, "Refused to fetch the document key \"%s\": it names a shipped file.\n", key.c_str());
    return false;
  }
  options o = getOptions();
  if (protocolFor(o.baseURL).empty()) {
    std::fprintf(stderr, "Refused to fetch from %s: the data API's address must be http:// or https://.\n",
                 o.baseURL.c_str());
    reader.clear();
    return false;
  }
  std::string name = key + ".xml";
  std::string file = workingFile(name);
  std::string url = o.baseURL + encodePathSegment(name);

  // Whatever lies there (an old download, a link) is not this transfer's; the file is created anew, never
  // opened through a link that appears meanwhile.
  std::remove(file.c_str());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::fprintf(stderr, "Could not create the working file %s (%s); check the data folder.\n", file.c_str(),
                 std::strerror(errno));
    reader.clear();
    return false;
  }
  const std::string failure = download(o, url, fd);
  ::close(fd);
  bool ok = false;
  if (failure.empty()) {
    ok = reader.loadFile("xml/" + name);
    if (!ok) {
      std::fprintf(stderr, "Download of %s is not a complete XML document; check the data API.\n", url.c_str());
    } else if (!reader.tagExists(root)) {
      std::fprintf(stderr, "Download of %s is not a <%s> document; check the data API's address.\n", url.c_str(),
                   root.c_str());
      reader.clear();
      ok = false;
    }
  } else {
    std::fprintf(stderr, "Download of %s failed: %s.\n", url.c_str(), failure.c_str());
    reader.clear();
  }
  std::remove(file.c_str());
  return ok;
}
