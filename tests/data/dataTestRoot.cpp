/*
 * Gives each test process its own data folder and ways to use it. The constructor makes a unique
 * temporary directory with "xml/standings" inside and points the data path root at it. The
 * destructor deletes the directory and restores "data/". Every file helper resolves its path
 * through file(). pointFetchAt replaces the fetch options with a test server and short limits.
 * waitUntil polls a condition.
 */
#include "dataTestRoot.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "documentFetch.h"
#include "ofUtils.h"

#ifndef ZEPHLIN_FIXTURES
// Fixtures default to the current directory when the build does not define their location.
#define ZEPHLIN_FIXTURES "."
#endif

namespace fs = std::filesystem;

dataTestRoot::dataTestRoot() {
  std::string pattern = (fs::temp_directory_path() / "zephlin-data-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in the buffer in place. On failure it returns null, and root keeps
  // the unexpanded pattern.
  char* made = mkdtemp(&pattern[0]);
  root = made ? made : pattern;
  fs::create_directories(root + "/xml/standings");
  ofSetDataPathRoot(root);
}

dataTestRoot::~dataTestRoot() {
  std::error_code ec;
  // The error_code form does not throw, so a destructor running during unwinding cannot terminate
  // the program.
  fs::remove_all(root, ec);
  ofSetDataPathRoot("data/");
}

void dataTestRoot::write(const std::string& relative, const std::string& text) const {
  fs::create_directories(fs::path(file(relative)).parent_path());
  std::ofstream out(file(relative), std::ios::binary);
  out << text;
}

std::string dataTestRoot::read(const std::string& relative) const {
  std::ifstream in(file(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool dataTestRoot::exists(const std::string& relative) const {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link at the path still counts as existing.
  return fs::symlink_status(file(relative), ec).type() != fs::file_type::not_found && !ec;
}

void dataTestRoot::copyFixture(const std::string& fixture, const std::string& relative) const {
  fs::create_directories(fs::path(file(relative)).parent_path());
  fs::copy_file(fixturePath(fixture), file(relative), fs::copy_options::overwrite_existing);
}

void dataTestRoot::pointFetchAt(const std::string& baseURL, int maxTimeSeconds, long long maxBytes) {
  documentFetch::options o = documentFetch::defaultOptions();
  o.baseURL = baseURL;
  o.connectTimeoutSeconds = 2;
  o.maxTimeSeconds = maxTimeSeconds;
  o.maxBytes = maxBytes;
  documentFetch::setOptions(o);
}

std::string fixturePath(const std::string& relative) { return std::string(ZEPHLIN_FIXTURES) + "/" + relative; }

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last check after the deadline, so a condition that became true during the final 2 ms sleep
  // is not reported as a timeout.
  return done();
}
