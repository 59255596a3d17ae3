// The kit's logger: one line per message, filtered by level; tests can capture it.
#pragma once
#include <functional>
#include <string>

enum ofLogLevel { OF_LOG_VERBOSE, OF_LOG_NOTICE, OF_LOG_WARNING, OF_LOG_ERROR, OF_LOG_FATAL_ERROR, OF_LOG_SILENT };

void ofLog(ofLogLevel level, const std::string& message);
// Replaces the console sink (empty function restores it). The sink sees every message at or above the level.
void ofSetLogSink(std::function<void(ofLogLevel, const std::string&)> sink);
