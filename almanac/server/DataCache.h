// The unpacked copy of the public data: unpacks the archives once into a cache folder, checks that every
// file the tools read is there, and remembers which archives it was made from (a stamp file) and every
// file as it was unpacked (a manifest of sizes and checksums), so that a damaged file is found and repaired.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class DataCache {
 public:
  DataCache(std::string sourceDir, std::string cacheDir);

  // Unpacks what is missing or out of date, checks every file against the manifest (unpacking again the
  // archives of damaged ones) and checks the result. Progress goes to standard output.
  // False with a message saying what is wrong and what to do.
  bool prepare(std::string* error);

  // Whether the cache was prepared from the archives as they are now and every file has its unpacked size.
  bool isPrepared() const;

  struct FileRecord {
    uint64_t size = 0;
    uint64_t checksum = 0;
    std::string archive;  // file name of the archive it came from
    std::string feeds;    // what it feeds (InputRecord::feedsOf); empty in a manifest made before feeds were kept
  };
  // The manifest: every unpacked file by its path below the cache folder ("gamelog/GL2004.TXT"); empty, with
  // why, when there is none.
  std::map<std::string, FileRecord> manifest(std::string* why = nullptr) const;

  // Size and checksum of a file's bytes; false with a message when it cannot be read.
  static bool digestFile(const std::string& path, uint64_t& size, uint64_t& checksum, std::string* error);
  // The checksum of bytes already read, the same as digestFile's of a file holding them.
  static uint64_t checksumOf(std::string_view bytes);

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
  bool unpack(const std::vector<Archive>& list, std::map<std::string, FileRecord>& records, std::string* error) const;
  bool writeManifest(const std::map<std::string, FileRecord>& records) const;
  // Works out what each file without it feeds, from bytes that must still be the ones unpacked; false when
  // one is not (it is then damaged).
  bool recordFeeds(std::map<std::string, FileRecord>& records) const;
  // Files whose size (and, when full, checksum) differ from the manifest, with what is wrong.
  std::vector<std::pair<std::string, std::string>> damaged(const std::map<std::string, FileRecord>& records,
                                                           bool full) const;

  std::string sourceDir_;
  std::string cacheDir_;
};
