// What prepare recorded of the unpacked data, from the intact bytes it unpacked: every file's size and
// checksum, and what it feeds (the years of a game log, the season of an event file, every document for a
// table). The server holds every file it reads to it, and takes the reach of a fault from it, never from
// the bytes it finds: it answers whether a document may be built now, and if not, why.
#pragma once

#include "DataCache.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class InputRecord {
 public:
  InputRecord() = default;
  // files: DataCache::manifest(), by path below the cache folder.
  explicit InputRecord(std::map<std::string, DataCache::FileRecord> files);

  bool empty() const { return files_.empty(); }
  const DataCache::FileRecord* find(const std::string& rel) const;

  // Empty when bytes read from rel are the bytes that were unpacked; else what is wrong.
  std::string check(const std::string& rel, std::string_view bytes) const;

  // A file read at start-up (a game log or a table) failed its check: every document its intact bytes fed
  // is refused, and so is every year yearsRead puts a game into. A file prepare never recorded is refused
  // like a changed one, by what its bytes hold; one recorded as feeding every document refuses them all.
  void refuse(const std::string& rel, const std::string& fault, const std::set<int>& yearsRead);
  const std::vector<std::string>& faults() const { return faults_; }
  // Why a document drawing on a year cannot be made now; empty when it can.
  std::string yearFault(int year) const;
  // Why no document can be made now; empty when one can.
  const std::string& everyFault() const { return everyFault_; }

  // What a file feeds, worked out when it is unpacked: "*" every document, "-" none the server makes, or
  // the years it holds ("1903,1905-1993").
  static std::string feedsOf(const std::string& rel, std::string_view bytes);
  // Whether working out feedsOf needs the file's bytes (a game log) or its path alone.
  static bool feedsNeedBytes(const std::string& rel);
  // The years of a feeds text; everything is set when it feeds every document.
  static std::set<int> yearsOf(const std::string& feeds, bool* everything = nullptr);

 private:
  std::map<std::string, DataCache::FileRecord> files_;
  std::map<int, std::string> yearFaults_;
  std::string everyFault_;
  std::vector<std::string> faults_;
};
