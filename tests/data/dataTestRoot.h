// A fresh data folder per test process with its working folder "xml/", the fetch pointed at a
// given server with short limits, and helpers that wait for a loader's pass.
#pragma once
#include <chrono>
#include <functional>
#include <string>

class dataTestRoot {
 public:
  dataTestRoot();
  ~dataTestRoot();

  const std::string& path() const { return root; }
  std::string file(const std::string& relative) const { return root + "/" + relative; }
  void write(const std::string& relative, const std::string& text) const;
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  void copyFixture(const std::string& fixture, const std::string& relative) const;

  // Short limits so that the failure cases end quickly.
  static void pointFetchAt(const std::string& baseURL, int maxTimeSeconds = 3, long long maxBytes = 16 * 1024);

 private:
  std::string root;
};

std::string fixturePath(const std::string& relative);

// Polls until done() or the limit; returns whether done() became true.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));
