#include "fuzzDataRoot.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ofUtils.h"

const std::string& fuzzDataRoot() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zephlin-fuzz-XXXXXX").string();
    std::string made = mkdtemp(&pattern[0]) ? pattern : std::string("/tmp");
    std::filesystem::create_directories(made + "/xml/standings");
    ofSetDataPathRoot(made);
    return made;
  }();
  static const bool cleaned = [] {
    std::atexit([] {
      std::error_code ec;
      if (root != "/tmp") std::filesystem::remove_all(root, ec);
    });
    return true;
  }();
  (void)cleaned;
  return root;
}

void fuzzWrite(const std::string& relative, const uint8_t* data, size_t size) {
  std::string path = fuzzDataRoot() + "/" + relative;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
