/*
 * Elapsed time is the current clock reading minus a start mark, both in microseconds and both
 * guarded by one mutex. The clock is a replaceable function that falls back to steady_clock when
 * empty. Data paths are the root plus the relative path, and a non-empty root set here always
 * gains a trailing '/'.
 */
#include "ofUtils.h"

#include <chrono>
#include <cstdlib>
#include <iomanip>
#include <mutex>
#include <thread>

namespace {
std::mutex gClockMutex;
std::function<uint64_t()> gClock;
uint64_t gStartMicros = 0;
std::string gDataRoot = "data/";

uint64_t nowMicros() {
  std::function<uint64_t()> clock;
  {
    std::lock_guard<std::mutex> lock(gClockMutex);
    clock = gClock;
  }
  if (clock) return clock();
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t startMicros() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  return gStartMicros;
}
}  // namespace

uint64_t ofGetElapsedTimeMicros() { return nowMicros() - startMicros(); }
uint64_t ofGetElapsedTimeMillis() { return ofGetElapsedTimeMicros() / 1000; }
float ofGetElapsedTimef() { return static_cast<float>(ofGetElapsedTimeMicros() / 1000000.0); }

void ofResetElapsedTimeCounter() {
  // The clock is read before taking the lock, because nowMicros takes the same mutex itself.
  uint64_t now = nowMicros();
  std::lock_guard<std::mutex> lock(gClockMutex);
  gStartMicros = now;
}

void ofSetClockSource(std::function<uint64_t()> micros) {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gClock = std::move(micros);
}

void ofSleepMillis(int millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); }

std::string ofToDataPath(const std::string& path, bool) {
  // "/tmp/a.png" comes back unchanged, while "img.png" with the default root gives "data/img.png".
  if (!path.empty() && path[0] == '/') return path;
  return gDataRoot + path;
}

void ofSetDataPathRoot(const std::string& root) {
  gDataRoot = root;
  // ofSetDataPathRoot("assets") stores "assets/", and an empty root stays empty so paths pass
  // through as given.
  if (!gDataRoot.empty() && gDataRoot.back() != '/') gDataRoot += '/';
}

std::string ofGetDataPathRoot() { return gDataRoot; }

std::string ofToString(float value, int precision) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(precision) << value;
  return out.str();
}
