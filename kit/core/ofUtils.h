// Time, data path and string helpers of the kit.
#pragma once
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Milliseconds since the kit's counter was last reset (ofRunApp resets it).
uint64_t ofGetElapsedTimeMillis();
uint64_t ofGetElapsedTimeMicros();
float ofGetElapsedTimef();
void ofResetElapsedTimeCounter();
// Replaces the monotonic clock (microseconds) behind the elapsed-time calls; empty restores it.
void ofSetClockSource(std::function<uint64_t()> micros);
void ofSleepMillis(int millis);

// "data/" + path, unless the path is absolute. The program runs from bin/, so this is bin/data/.
std::string ofToDataPath(const std::string& path, bool absolute = false);
void ofSetDataPathRoot(const std::string& root);
std::string ofGetDataPathRoot();

template <typename T>
std::string ofToString(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
std::string ofToString(float value, int precision);
