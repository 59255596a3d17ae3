// The real data API for tests and benchmarks: this build folder's almanac, started by the test itself as a
// child process on a port the system picks, never one it finds running. The loaders can be pointed at it, and a
// test can freeze it (SIGSTOP: connections are accepted by the kernel but never answered) or stop it and start
// it again on the same port to see how the program fares.
#pragma once
#include <string>

class almanacServer {
 public:
  almanacServer() = default;
  ~almanacServer() { stop(); }
  almanacServer(const almanacServer&) = delete;
  almanacServer& operator=(const almanacServer&) = delete;

  // Starts the serve command (on the port of its last run, if it ran before) and waits for its serving line,
  // which it prints once its data is read. False, with the reason in error(), when the almanac ended first or
  // printed no such line within a limit far beyond a slow start.
  bool start();
  void stop();
  void freeze();
  void thaw();
  bool answers() const;

  // Points every loader of this process at the server, with download limits scaled for this build.
  void pointLoaders() const;
  std::string baseURL() const;
  int port() const { return portNumber; }
  const std::string& error() const { return why; }
  const std::string& logFile() const { return log; }

  // The bytes of one document as a bare curl fetch gets them (empty on failure).
  std::string fetch(const std::string& name) const;

 private:
  int portNumber = 0;
  int pid = -1;
  std::string why;
  std::string log;
};
