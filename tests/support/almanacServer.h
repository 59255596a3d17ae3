// The real data API for tests and benchmarks: the almanac's serve command as a child process on a port of the
// test's own, or whatever already answers there. The loaders can be pointed at it, and a test can freeze it
// (SIGSTOP: connections are accepted by the kernel but never answered) or stop it to see how the program fares.
#pragma once
#include <string>

class almanacServer {
 public:
  explicit almanacServer(int port);
  ~almanacServer() { stop(); }
  almanacServer(const almanacServer&) = delete;
  almanacServer& operator=(const almanacServer&) = delete;

  // Uses a server that already answers on the port, else starts one and waits for its first answer (the first
  // start of a fresh cache takes a few seconds). False, with the reason in error(), when none came up.
  bool start();
  // Ends the server this object started; one it found running is left alone.
  void stop();
  void freeze();
  void thaw();
  bool answers() const;

  // Points every loader of this process at the server.
  void pointLoaders() const;
  std::string baseURL() const;
  int port() const { return portNumber; }
  const std::string& error() const { return why; }

  // The bytes of one document as a bare curl fetch gets them (empty on failure).
  std::string fetch(const std::string& name) const;

  // The port of the compiled-in base URL, where the program itself fetches from.
  static int compiledPort();

 private:
  int portNumber;
  int pid = -1;
  std::string why;
  std::string log;
};
