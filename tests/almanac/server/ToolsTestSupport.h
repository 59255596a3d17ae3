// Shared by the data tool's tests: the public data read once per test program, and XML helpers.
#pragma once

#include "BaseballData.h"
#include "PlayByPlay.h"

#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace toolstest {

std::string cacheDir();      // the unpacked public data
std::string standingsDir();  // the standings files the fixture wrote
std::string projectRoot();

// Whether the load tests run at a lighter size (ALMANAC_TEST_LOAD=light, set for the thread-sanitizer build, where
// every thread and access costs many times more): fewer clients and answers, the same races.
bool lightLoad();

// The data, read on first use; the test fails at once when it cannot be read.
const BaseballData& data();
// What prepare recorded in cacheDir(), read once.
std::shared_ptr<const InputRecord> cacheRecord();

// Parses a document; records a test failure (and returns an empty document) when it is not well-formed.
std::unique_ptr<TiXmlDocument> parse(const std::string& text);
std::unique_ptr<TiXmlDocument> parseFile(const std::string& path);

std::string attr(const TiXmlElement* e, const char* name);
int intAttr(const TiXmlElement* e, const char* name, int fallback = -9999);
double realAttr(const TiXmlElement* e, const char* name, double fallback = -9999);

// Child elements named tag, in document order.
std::vector<const TiXmlElement*> children(const TiXmlElement* parent, const char* tag);

}  // namespace toolstest
