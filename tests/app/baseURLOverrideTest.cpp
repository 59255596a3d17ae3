// ZEPHLIN_BASE_URL: a sound address replaces the compiled-in one for the loaders; anything else is refused with
// the reason, and the loaders keep what they had.
#include "baseURLOverride.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "documentFetch.h"

namespace {

struct Case {
  const char* url;
  const char* problem;  // a part of the reason, "" when the address is sound
};

TEST(BaseURLOverride, TakesOnlyHttpOrHttpsAddressesEndingInASlash) {
  const Case cases[] = {
      {"http://127.0.0.1:41234/", ""},
      {"https://api.example.org/almanac/", ""},
      {"http://[::1]:8080/", ""},
      {"http://127.0.0.1:41234", "end in '/'"},
      {"ftp://127.0.0.1/", "http:// or https://"},
      {"127.0.0.1:8642/", "http:// or https://"},
      {"HTTP://127.0.0.1/", "http:// or https://"},
      {"file:///etc/", "http:// or https://"},
      {"http://", "no host"},
      {"https:///path/", "no host"},
      {"http://host name/", "space"},
      {"http://host/\n", "control"},
      {"", "http:// or https://"},
  };
  // An empty problem expects no reason at all; otherwise only a part of the reason is checked, so
  // the wording around it may change.
  for (const Case& c : cases) {
    const std::string problem = baseURLOverride::problemWith(c.url);
    if (*c.problem)
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.url << " gave \"" << problem << "\"";
    else
      EXPECT_EQ(problem, "") << c.url;
  }
}

// Options go back to the defaults before and after each test, and the variable is cleared after,
// so one test's address or limits never reach the next.
struct BaseURLFromEnvironment : ::testing::Test {
  void SetUp() override { documentFetch::setOptions(documentFetch::defaultOptions()); }
  void TearDown() override {
    unsetenv("ZEPHLIN_BASE_URL");
    documentFetch::setOptions(documentFetch::defaultOptions());
  }
};

TEST_F(BaseURLFromEnvironment, ASoundAddressPointsTheLoadersAndKeepsTheLimits) {
  documentFetch::options before = documentFetch::defaultOptions();
  // A limit that differs from the default is set first, so the test can see that applying the
  // variable replaces only baseURL.
  before.maxTimeSeconds = 7;
  documentFetch::setOptions(before);
  setenv("ZEPHLIN_BASE_URL", "http://127.0.0.1:41234/", 1);
  EXPECT_EQ(baseURLOverride::applyEnvironment(), "http://127.0.0.1:41234/");
  EXPECT_EQ(documentFetch::getOptions().baseURL, "http://127.0.0.1:41234/");
  EXPECT_EQ(documentFetch::getOptions().maxTimeSeconds, 7);
}

TEST_F(BaseURLFromEnvironment, ARefusedOrMissingAddressKeepsTheCompiledInOneAndARefusalSaysWhy) {
  const std::string compiled = documentFetch::defaultOptions().baseURL;
  // The cases are a missing trailing slash, a wrong scheme and an empty value. stderr is captured
  // separately for each, so each message is checked alone.
  for (const char* value : {"http://127.0.0.1:41234", "ftp://127.0.0.1/", ""}) {
    setenv("ZEPHLIN_BASE_URL", value, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(baseURLOverride::applyEnvironment(), compiled) << value;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(documentFetch::getOptions().baseURL, compiled) << value;
    // A refused value must name the variable and the address kept. An empty value counts as no
    // address and prints nothing.
    if (*value) {
      EXPECT_NE(said.find("ZEPHLIN_BASE_URL"), std::string::npos) << said;
      EXPECT_NE(said.find(compiled), std::string::npos) << "the refusal names the address kept: " << said;
    } else {
      EXPECT_EQ(said, "");
    }
  }
  // With the variable unset, the compiled-in address is returned unchanged.
  unsetenv("ZEPHLIN_BASE_URL");
  EXPECT_EQ(baseURLOverride::applyEnvironment(), compiled);
}

}  // namespace
