/*
 * Finds test inputs through build-time path macros, reads the baseball data at most once per
 * process, and wraps TinyXML parsing and attribute reads with gtest checks. The attribute helpers
 * take a null element and give the fallback, so lookups through an absent child go on without a
 * crash.
 */
#include "ToolsTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>

namespace toolstest {

std::string cacheDir() { return ZEPHLIN_TEST_CACHE; }
std::string standingsDir() { return std::string(ZEPHLIN_TEST_OUT) + "/xml/standings"; }
std::string projectRoot() { return ZEPHLIN_TEST_ROOT; }

bool lightLoad() {
  // Only the exact value "light" counts; unset, empty or any other value gives the full load.
  const char* load = std::getenv("ALMANAC_TEST_LOAD");
  return load && std::string(load) == "light";
}

const BaseballData& data() {
  static BaseballData loaded;
  static std::string error;
  static bool ok = false;
  static std::once_flag once;
  // call_once runs the load once even when threads race to the first call. ok and error then stay
  // as that load left them, so after a failure every later call aborts too.
  std::call_once(once, [] { ok = loaded.load(cacheDir(), false, &error); });
  if (!ok) {
    std::fprintf(stderr, "cannot read the data in %s: %s (the tools.prepare fixture unpacks it)\n", cacheDir().c_str(),
                 error.c_str());
    std::abort();
  }
  return loaded;
}

std::shared_ptr<const InputRecord> cacheRecord() {
  return std::make_shared<InputRecord>(DataCache(ZEPHLIN_TEST_SOURCE, cacheDir()).manifest());
}

std::unique_ptr<TiXmlDocument> parse(const std::string& text) {
  auto doc = std::make_unique<TiXmlDocument>();
  doc->Parse(text.c_str());
  // An EXPECT rather than an ASSERT records the failure yet still returns the document, so the
  // caller's test goes on.
  EXPECT_FALSE(doc->Error()) << doc->ErrorDesc() << " at row " << doc->ErrorRow();
  return doc;
}

std::unique_ptr<TiXmlDocument> parseFile(const std::string& path) {
  auto doc = std::make_unique<TiXmlDocument>();
  EXPECT_TRUE(doc->LoadFile(path.c_str())) << path << ": " << doc->ErrorDesc();
  return doc;
}

std::string attr(const TiXmlElement* e, const char* name) {
  const char* v = e ? e->Attribute(name) : nullptr;
  return v ? v : "";
}

int intAttr(const TiXmlElement* e, const char* name, int fallback) {
  const char* v = e ? e->Attribute(name) : nullptr;
  // atoi gives 0 for text that is not a number, so the fallback applies only when the attribute is
  // absent: "abc" gives 0, not -9999.
  return v ? std::atoi(v) : fallback;
}

double realAttr(const TiXmlElement* e, const char* name, double fallback) {
  const char* v = e ? e->Attribute(name) : nullptr;
  return v ? std::atof(v) : fallback;
}

std::vector<const TiXmlElement*> children(const TiXmlElement* parent, const char* tag) {
  std::vector<const TiXmlElement*> out;
  if (!parent) return out;
  for (const TiXmlElement* e = parent->FirstChildElement(tag); e; e = e->NextSiblingElement(tag)) out.push_back(e);
  return out;
}

}  // namespace toolstest
