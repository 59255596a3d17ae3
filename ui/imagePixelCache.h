// Decoded RGBA pixels of the image files: a view's set is decoded once and its textures are later refilled
// from memory, and a helper thread decodes ahead the files that start-up and the first arrivals will want.
#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ofxKolmoImageTexture;

class imagePixelCache {
 public:
  struct image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGBA, top row first
  };

  static imagePixelCache* getInstance();

  // The decoded file (a path through the kit's data path), or null when it cannot be read or decoded, which
  // the kit's image loader logs. Waits for a decode ahead that has it under way. A file kept stays in memory for
  // the next call; a failure is never kept, so a file that appears later is read then.
  std::shared_ptr<const image> get(const std::string& path, bool keep);
  // Queues the files for the helper thread, in order; files already decoded or queued are skipped. A file
  // decoded ahead waits for its first get, which decides whether it is kept.
  void decodeAhead(const std::vector<std::string>& paths);
  // Fills the texture from get(path, keep); a file that cannot be read leaves it empty (0 x 0).
  static void load(ofxKolmoImageTexture& texture, const std::string& path, bool keep);
  // Drops the files still queued and waits for the helper's current decode. The program calls it as it ends,
  // before the image library is shut down under a helper thread still inside it.
  void stopDecodingAhead();

 private:
  imagePixelCache() = default;
  struct entry {
    enum state { queued, decoding, done } at = queued;
    std::shared_ptr<const image> decoded;
  };
  // The file's path through the data path, made absolute so that the kit's loader takes it as it is.
  static std::string resolve(const std::string& path);
  static std::shared_ptr<const image> decode(const std::string& fullPath);
  void work();

  static imagePixelCache* pimagePixelCache;
  std::mutex mutex;
  std::condition_variable finished;      // a decode is done, or the helper has stopped
  std::map<std::string, entry> entries;  // by full path
  std::vector<std::string> queue;
  bool helperRunning = false;
};
