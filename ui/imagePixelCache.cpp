/*
 * Keeps decoded RGBA pixels by absolute path in a map guarded by one mutex, each entry queued,
 * decoding or done. get decodes on the caller's thread unless another thread is already decoding
 * that file, in which case it waits on the condition variable. decodeAhead queues paths and starts
 * one detached helper that drains the queue.
 */
#include "imagePixelCache.h"

#include <unistd.h>

#include <algorithm>

#include "ofImage.h"
#include "ofxKolmoImageTexture.h"
#include "ofUtils.h"

imagePixelCache* imagePixelCache::pimagePixelCache = nullptr;

imagePixelCache* imagePixelCache::getInstance() {
  if (!pimagePixelCache) pimagePixelCache = new imagePixelCache();
  return pimagePixelCache;
}

std::string imagePixelCache::resolve(const std::string& path) {
  std::string full = ofToDataPath(path);
  // An absolute result is used as it is. Otherwise the working directory is prefixed, and if that
  // cannot be read the relative path is returned unchanged.
  if (!full.empty() && full[0] == '/') return full;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return full;
  return std::string(cwd) + "/" + full;
}

std::shared_ptr<const imagePixelCache::image> imagePixelCache::decode(const std::string& fullPath) {
  ofImage file;
  if (!file.loadImage(fullPath)) return nullptr;
  // Four channels make the byte count width × height × 4; for example, a 100 × 50 image copies
  // 20000 bytes.
  file.setImageType(OF_IMAGE_COLOR_ALPHA);
  auto decoded = std::make_shared<image>();
  decoded->width = file.getWidth();
  decoded->height = file.getHeight();
  const unsigned char* p = file.getPixels();
  decoded->pixels.assign(p, p + static_cast<size_t>(decoded->width) * decoded->height * 4);
  return decoded;
}

std::shared_ptr<const imagePixelCache::image> imagePixelCache::get(const std::string& path, bool keep) {
  const std::string full = resolve(path);
  std::unique_lock<std::mutex> lock(mutex);
  auto it = entries.find(full);
  if (it != entries.end() && it->second.at != entry::queued) {
    // An entry in the decoding state belongs to the helper or another get; wait until it is done
    // and share its result.
    finished.wait(lock, [&] { return it->second.at == entry::done; });
    std::shared_ptr<const image> decoded = it->second.decoded;
    // A failed or unkept decode leaves the map, so the next get reads the file again.
    if (!decoded || !keep) entries.erase(it);
    return decoded;
  }
  // Not decoded, or still waiting in the helper's queue: decoding here is sooner than waiting.
  if (it != entries.end()) queue.erase(std::remove(queue.begin(), queue.end(), full), queue.end());
  // Marked decoding before unlocking, so a concurrent get for the same file waits instead of
  // decoding it twice.
  entries[full].at = entry::decoding;
  lock.unlock();
  // Decoding runs unlocked so other lookups and queueing can proceed meanwhile.
  std::shared_ptr<const image> decoded = decode(full);
  lock.lock();
  if (decoded && keep) {
    entry& e = entries[full];
    e.at = entry::done;
    e.decoded = decoded;
  } else {
    entries.erase(full);
  }
  finished.notify_all();
  return decoded;
}

void imagePixelCache::load(ofxKolmoImageTexture& texture, const std::string& path, bool keep) {
  std::shared_ptr<const image> decoded = getInstance()->get(path, keep);
  if (decoded)
    texture.loadPixels(decoded->pixels.data(), decoded->width, decoded->height);
  else
    texture.loadPixels(nullptr, 0, 0);
}

void imagePixelCache::decodeAhead(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex);
  for (const std::string& path : paths) {
    const std::string full = resolve(path);
    if (entries.count(full)) continue;
    entries[full].at = entry::queued;
    queue.push_back(full);
  }
  // One helper at a time: a running helper picks up newly queued paths in its loop.
  if (!helperRunning && !queue.empty()) {
    helperRunning = true;
    // The cache lives for the whole run, so the helper may outlive any caller.
    std::thread(&imagePixelCache::work, this).detach();
  }
}

void imagePixelCache::stopDecodingAhead() {
  std::unique_lock<std::mutex> lock(mutex);
  // Queued entries hold no pixels, and get never waits on a queued entry, so dropping them leaves
  // no waiter behind.
  for (const std::string& full : queue) entries.erase(full);
  queue.clear();
  finished.wait(lock, [&] { return !helperRunning; });
}

void imagePixelCache::work() {
  std::unique_lock<std::mutex> lock(mutex);
  while (!queue.empty()) {
    const std::string full = queue.front();
    queue.erase(queue.begin());
    entries[full].at = entry::decoding;
    lock.unlock();
    std::shared_ptr<const image> decoded = decode(full);
    lock.lock();
    entry& e = entries[full];
    e.at = entry::done;
    e.decoded = decoded;
    finished.notify_all();
  }
  // Cleared under the lock after the queue was found empty, so a later decodeAhead starts a new
  // helper.
  helperRunning = false;
  finished.notify_all();
}
