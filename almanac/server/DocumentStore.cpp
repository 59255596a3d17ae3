#include "DocumentStore.h"

#include "PlayByPlay.h"

#include <algorithm>
#include <malloc.h>
#include <unistd.h>
#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

namespace {

bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DocumentStore::DocumentStore(const BaseballData& data, PlayByPlay* playByPlay, size_t cacheBytes)
    : data_(data), renderer_(data, playByPlay), cacheBytes_(cacheBytes) {}

std::string DocumentStore::etagOf(std::string_view body) {
  // FNV-1a over the bytes: the same document always gets the same validator.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : body) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[24];
  std::snprintf(buf, sizeof buf, "\"%016llx\"", static_cast<unsigned long long>(h));
  return buf;
}

DocumentStore::Kind DocumentStore::classify(std::string_view key, int& index) const {
  index = -1;
  // Not found in data read without a file it needed: the key may name a document of what is missing.
  auto unfound = [&](int year) { return !data_.yearFault(year).empty() ? Kind::Refused : Kind::None; };
  if (key.size() == 3) {
    index = data_.clubIndex(std::string(key));
    return index >= 0 ? Kind::Club : data_.everyFault().empty() ? Kind::None : Kind::Refused;
  }
  if (key.size() == 7 && std::all_of(key.begin() + 3, key.end(), isDigit)) {
    int year = std::stoi(std::string(key.substr(3)));
    int club = data_.clubIndex(std::string(key.substr(0, 3)));
    index = club < 0 ? -1 : data_.teamSeason(club, year);
    return index >= 0 ? Kind::Schedule : unfound(year);
  }
  if (key.size() == 12) {
    index = data_.gameIndex(std::string(key));
    if (index >= 0) return Kind::Game;
    return std::all_of(key.begin() + 3, key.begin() + 11, isDigit) ? unfound(std::stoi(std::string(key.substr(3, 4))))
                                                                   : Kind::None;
  }
  return Kind::None;
}

std::shared_ptr<const DocumentStore::Document> DocumentStore::render(Kind kind, int index) const {
  auto doc = std::make_shared<Document>();
  switch (kind) {
    case Kind::Club: doc->body = renderer_.teamSeasons(index); break;
    case Kind::Schedule: doc->body = renderer_.schedule(index); break;
    case Kind::Game: doc->body = renderer_.game(index); break;
    case Kind::None:
    case Kind::Refused: return nullptr;
  }
  doc->etag = etagOf(doc->body);
  return doc;
}

bool DocumentStore::keyOf(std::string_view path, std::string_view& key) {
  // Only "/<letters and digits>.xml": no other character can reach a lookup, let alone a file name.
  if (path.size() > kMaxPathLength || path.size() < 6 || path[0] != '/') return false;
  if (path.substr(path.size() - 4) != ".xml") return false;
  key = path.substr(1, path.size() - 5);
  return std::all_of(key.begin(), key.end(), isAlnum);
}

DocumentStore::Status DocumentStore::findKept(std::string_view path, std::shared_ptr<const Document>& doc) const {
  doc.reset();
  std::string_view key;
  if (!keyOf(path, key)) return Status::BadRequest;
  {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    auto it = cache_.find(std::string(key));
    if (it != cache_.end()) {
      doc = it->second.first;
      return Status::Ok;
    }
  }
  int index;
  return classify(key, index) == Kind::None ? Status::NotFound : Status::NeedsRendering;
}

DocumentStore::Status DocumentStore::find(std::string_view path, std::shared_ptr<const Document>& doc) {
  doc.reset();
  std::string_view key;
  if (!keyOf(path, key)) return Status::BadRequest;

  std::string k(key);
  {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    auto it = cache_.find(k);
    if (it != cache_.end()) {
      doc = it->second.first;
      return Status::Ok;
    }
  }
  int index;
  Kind kind = classify(key, index);
  if (kind == Kind::None) return Status::NotFound;
  // A document is never made from a game log that differs from the one unpacked: the data in memory came
  // from its bytes, so only reading the repaired data again mends it.
  std::string logFault = kind == Kind::Game       ? data_.gameFault(index)
                         : kind == Kind::Schedule ? data_.scheduleFault(index)
                         : kind == Kind::Club     ? data_.clubFault(index)
                         : key.size() == 3        ? data_.everyFault()
                                                  : data_.yearFault(std::stoi(std::string(key.substr(3, 4))));
  if (!logFault.empty()) {
    std::fprintf(stderr, "almanac: %s not served: %s (run `almanac prepare`, then start serve again)\n",
                 std::string(path).c_str(), logFault.c_str());
    return Status::Unavailable;
  }
  // Rendered outside the lock; two threads asking at once for a new document render the same bytes.
  std::shared_ptr<const Document> made;
  // Never kept: the next request tries again, and is served right once the file is good or memory is there again.
  // The path is printed as it is, since a copy may fail too.
  const int shown = static_cast<int>(path.size());
  try {
    made = render(kind, index);
  } catch (const PlayByPlay::Damaged& e) {
    std::fprintf(stderr, "almanac: %.*s not served: %s\n", shown, path.data(), e.what());
    return Status::Unavailable;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr,
                 "almanac: %.*s not served: out of memory while making it; the next request tries again (raise "
                 "--memory or the process's memory limit, or let fewer clients connect)\n",
                 shown, path.data());
    return Status::Unavailable;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "almanac: %.*s not served: making it failed (%s); the next request tries again\n", shown,
                 path.data(), e.what());
    return Status::Unavailable;
  }
  std::unique_lock<std::shared_mutex> lock(mutex_);
  auto it = cache_.find(k);
  if (it != cache_.end()) {
    doc = it->second.first;
    return Status::Ok;
  }
  if (bytes_ + made->body.size() > cacheBytes_ && !cache_.empty()) dropOlderHalf();
  if (residentCeiling_ && ++sinceResidentCheck_ >= 64) {
    // The kept bytes are not all the process holds (the allocator's free lists, the event files' indexes).
    sinceResidentCheck_ = 0;
    if (residentBytes() > residentCeiling_ / 10 * 9 && !cache_.empty()) dropOlderHalf();
  }
  // Counted once stored, so that a failed insert leaves the count right.
  cache_.emplace(std::move(k), std::make_pair(made, tick_ + 1));
  ++tick_;
  bytes_ += made->body.size();
  doc = std::move(made);
  return Status::Ok;
}

void DocumentStore::dropOlderHalf() {
  // Documents stay valid for requests that still hold them.
  std::vector<uint64_t> ticks;
  ticks.reserve(cache_.size());
  for (auto& e : cache_) ticks.push_back(e.second.second);
  std::nth_element(ticks.begin(), ticks.begin() + ticks.size() / 2, ticks.end());
  uint64_t cut = ticks[ticks.size() / 2];
  for (auto e = cache_.begin(); e != cache_.end();) {
    if (e->second.second <= cut) {
      bytes_ -= e->second.first->body.size();
      e = cache_.erase(e);
    } else {
      ++e;
    }
  }
  ::malloc_trim(0);
}

size_t DocumentStore::residentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long pages = 0, resident = 0;
  int n = std::fscanf(f, "%lu %lu", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

size_t DocumentStore::cachedDocuments() const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  return cache_.size();
}

size_t DocumentStore::cachedBytes() const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  return bytes_;
}
