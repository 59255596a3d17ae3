// What prepare recorded of the unpacked data, from the intact bytes it unpacked: every file's size and
// checksum, and what it feeds (the years of a game log, the season of an event file, every document for a
// table). The one place where the bytes the server reads are held to that record, and always to the record as
// prepare last wrote it: a record mended while the server runs counts for every file read after it.
#pragma once

#include "DataCache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class InputRecord {
 public:
  using Files = std::map<std::string, DataCache::FileRecord>;

  // The record as it was read once. Empty when there was none, or it failed its proof (why says which).
  struct Snapshot {
    Files files;
    std::string why;
    uint64_t generation = 0;  // grows each time the record is read again

    const DataCache::FileRecord* find(const std::string& rel) const;
    // Empty when bytes read from rel are the bytes that were unpacked; else what is wrong.
    std::string check(const std::string& rel, std::string_view bytes) const;
  };

  // No record: every file fails its check.
  InputRecord();
  // A record that never changes (files by path below the cache folder, as DataCache::manifest gives them).
  explicit InputRecord(Files files);
  // The record of a cache folder: read with load when first asked for, and again once any of watched (the
  // record's file) is found changed (another inode, size or time), or while it is empty.
  using Load = std::function<Files(std::string* why)>;
  InputRecord(Load load, std::vector<std::string> watched);

  // The record now. Safe from many threads; a snapshot stays whole however the record changes after.
  std::shared_ptr<const Snapshot> current() const;
  std::string check(const std::string& rel, std::string_view bytes) const { return current()->check(rel, bytes); }

  // What a file feeds, worked out when it is unpacked: "*" every document, "-" none the server makes, or
  // the years it holds ("1903,1905-1993").
  static std::string feedsOf(const std::string& rel, std::string_view bytes);
  // Whether working out feedsOf needs the file's bytes (a game log) or its path alone.
  static bool feedsNeedBytes(const std::string& rel);
  // The years of a feeds text; everything is set when it feeds every document.
  static std::set<int> yearsOf(const std::string& feeds, bool* everything = nullptr);

 private:
  std::string watchedState() const;

  Load load_;
  std::vector<std::string> watched_;
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const Snapshot> snapshot_;
  mutable std::string seen_;  // the watched paths' state when snapshot_ was read
};
