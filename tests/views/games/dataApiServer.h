// The real data API (the data tool's serve command) as a child process of a test, on the one port the tests
// of the game screen use; the loaders are pointed at it.
#pragma once
#include <string>

class dataApiServer {
 public:
  static constexpr int kPort = 8652;
  // Starts the server and waits for its first answer; false (with the reason in error()) when it did not come up.
  bool start();
  void stop();
  ~dataApiServer() { stop(); }
  bool running() const { return pid > 0; }
  const std::string& error() const { return why; }
  static std::string baseURL();

 private:
  int pid = -1;
  std::string why;
  std::string log;
};
