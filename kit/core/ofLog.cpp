/*
 * Writes log messages under one mutex. Messages below the fixed notice level are dropped, and the
 * rest go to an installed sink or else to the console.
 */
#include "ofLog.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex gLogMutex;
const ofLogLevel gLevel = OF_LOG_NOTICE;
std::function<void(ofLogLevel, const std::string&)> gSink;

const char* levelName(ofLogLevel level) {
  switch (level) {
    case OF_LOG_VERBOSE: return "verbose";
    case OF_LOG_NOTICE: return "notice";
    case OF_LOG_WARNING: return "warning";
    case OF_LOG_ERROR: return "error";
    case OF_LOG_FATAL_ERROR: return "fatal";
    default: return "";
  }
}
}  // namespace

void ofLog(ofLogLevel level, const std::string& message) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  // Verbose messages never pass because the level is fixed at notice. Silent is a filter value,
  // not a message level.
  if (level < gLevel || level == OF_LOG_SILENT) return;
  if (gSink) {
    gSink(level, message);
    return;
  }
  // Warnings and anything worse go to standard error; notices go to standard output.
  std::FILE* out = level >= OF_LOG_WARNING ? stderr : stdout;
  // A message that ends its own line gets no second line end.
  const bool ended = !message.empty() && message.back() == '\n';
  std::fprintf(out, ended ? "[%s] %s" : "[%s] %s\n", levelName(level), message.c_str());
}

void ofSetLogSink(std::function<void(ofLogLevel, const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  // Taken under the same mutex, so a message never reaches a sink that is being replaced.
  gSink = std::move(sink);
}
