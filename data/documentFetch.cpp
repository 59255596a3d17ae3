#include "documentFetch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "baseURL.h"
#include "ofUtils.h"

extern char** environ;

std::mutex documentFetch::optionsMutex;
documentFetch::options documentFetch::current;
bool documentFetch::haveCurrent = false;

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

namespace {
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
}  // namespace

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

std::string documentFetch::protocolsFor(const std::string& baseURL) {
  std::string scheme;
  for (char c : baseURL) {
    if (c == ':') break;
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme == "https" ? "=https" : "=http";
}

int documentFetch::runDownloader(const options& o, const std::string& url, const std::string& file) {
  std::vector<std::string> args = {
      o.program,
      "-q",  // first: no .curlrc can add options
      "--silent",
      "--show-error",
      "--fail",
      "--globoff",
      "--proto",
      protocolsFor(o.baseURL),
      "--proto-redir",
      protocolsFor(o.baseURL),
      "--noproxy",
      "*",
      "--connect-timeout",
      std::to_string(o.connectTimeoutSeconds),
      "--max-time",
      std::to_string(o.maxTimeSeconds),
      "--max-filesize",
      std::to_string(o.maxBytes),
      "--output",
      file,
      "--url",
      url,
  };
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, o.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "Could not run the downloader %s (%s); install curl.\n", o.program.c_str(),
                 std::strerror(err));
    return -1;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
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
  std::string name = key + ".xml";
  std::string file = workingFile(name);
  std::string url = o.baseURL + encodePathSegment(name);

  // Whatever lies there (an old download, a link) is not this transfer's.
  std::remove(file.c_str());
  int exitCode = runDownloader(o, url, file);
  bool ok = false;
  struct stat info;
  // An exit status other than 0 is an HTTP error, a refused, dropped or stalled transfer, or a
  // body past the size limit; a body past it without a declared length is caught by the size.
  if (exitCode == 0 && lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= o.maxBytes) {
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
    if (exitCode > 0) std::fprintf(stderr, "Download of %s failed (curl exit status %d).\n", url.c_str(), exitCode);
    reader.clear();
  }
  std::remove(file.c_str());
  return ok;
}
