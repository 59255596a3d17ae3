/*
 * Gives a fuzz process one data folder, created on first use, and writes each input's bytes into
 * it as a file.
 */
#include "fuzzDataRoot.h"

#include <cstdio>

#include "dataTestRoot.h"

const std::string& fuzzDataRoot() {
  // Removed when the process ends, like a test's.
  static const dataTestRoot root;
  return root.path();
}

void fuzzWrite(const std::string& relative, const uint8_t* data, size_t size) {
  std::string path = fuzzDataRoot() + "/" + relative;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  // With zero bytes nothing is written, which leaves an empty file.
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
