// The unpacked copy of the public data: unpacks the archives once into a cache folder, checks that every
// file the tools read is there, and remembers (a stamp file) which archives it was made from.
#pragma once

#include <string>
#include <vector>

class DataCache {
 public:
  DataCache(std::string sourceDir, std::string cacheDir);

  // Unpacks what is missing or out of date and checks the result. Progress goes to standard output.
  // False with a message saying what is wrong and what to do.
  bool prepare(std::string* error);

  // Whether the cache was prepared from the archives as they are now.
  bool isPrepared() const;

  // The faults found in an unpacked cache (missing or empty files, bad headers); empty when it is sound.
  std::vector<std::string> check() const;

  const std::string& cacheDir() const { return cacheDir_; }
  std::string eventsDir() const { return cacheDir_ + "/events"; }

 private:
  struct Archive {
    std::string path;    // the archive
    std::string target;  // where it unpacks to
  };
  std::vector<Archive> archives(std::string* error) const;
  std::string stampText(const std::vector<Archive>& list) const;

  std::string sourceDir_;
  std::string cacheDir_;
};
