// Answers a request path with a document: checks the path, finds the club, season or game it names, renders
// it on first use and keeps it, with its validator, for every later request. Safe from many threads.
#pragma once

#include "DocumentRenderer.h"

#include <atomic>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

class DocumentStore {
 public:
  struct Document {
    std::string body;
    std::string etag;  // quoted, as sent
  };

  // Unavailable: the document cannot be made right now (its event file is damaged); not kept, asked again later.
  enum class Status { Ok, NotFound, BadRequest, Unavailable, NeedsRendering };

  // Longest path accepted; the longest real one, a game, is 17 bytes ("/NYA192704150.xml").
  static constexpr size_t kMaxPathLength = 64;

  // cacheBytes bounds the kept documents; past it the oldest half is dropped.
  DocumentStore(const BaseballData& data, PlayByPlay* playByPlay, size_t cacheBytes = 512u << 20);

  // path is the request path as received ("/NYA.xml"). Ok fills doc. Renders on the calling thread.
  Status find(std::string_view path, std::shared_ptr<const Document>& doc);
  // Like find, but never renders: NeedsRendering when the document is valid and not kept yet.
  Status findKept(std::string_view path, std::shared_ptr<const Document>& doc) const;

  // What a key names, without rendering: used to tell 404 from 400. Refused: a key found nowhere, but of a year
  // (or a club) whose data could not be read whole, which it may well name: refused until that data is read.
  enum class Kind { None, Club, Schedule, Game, Refused };
  Kind classify(std::string_view key, int& index) const;

  static std::string etagOf(std::string_view body);

  size_t cachedDocuments() const;
  size_t cachedBytes() const;

  // The process's resident memory is held under this: past it the older half of the kept documents is
  // dropped and freed memory handed back to the system. 0: no such check.
  void setResidentCeiling(size_t bytes) { residentCeiling_ = bytes; }
  static size_t residentBytes();

 private:
  std::shared_ptr<const Document> render(Kind kind, int index) const;
  static bool keyOf(std::string_view path, std::string_view& key);
  void dropOlderHalf();

  const BaseballData& data_;
  DocumentRenderer renderer_;
  size_t cacheBytes_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::string, std::pair<std::shared_ptr<const Document>, uint64_t>> cache_;
  size_t bytes_ = 0;
  uint64_t tick_ = 0;
  size_t residentCeiling_ = 0;
  size_t sinceResidentCheck_ = 0;
};
