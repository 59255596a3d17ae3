// Decoding through FreeImage: byte order, row order, pixel types and every way a file can fail to load.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GlWindow.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofUtils.h"

namespace {
// While alive, records every message at OF_LOG_ERROR or above; the destructor removes the sink.
struct LogCapture {
  std::vector<std::string> errors;
  LogCapture() {
    ofSetLogSink([this](ofLogLevel level, const std::string& m) {
      if (level >= OF_LOG_ERROR) errors.push_back(m);
    });
  }
  ~LogCapture() { ofSetLogSink(nullptr); }
};

// A 3x2 picture whose every pixel differs, so that a swapped channel or a flipped row shows.
std::vector<uint8_t> sample(int channels) {
  // Six RGBA pixels, three per row for two rows, with differing alpha values as well.
  const uint8_t rgba[6][4] = {{255, 0, 0, 255},  {0, 255, 0, 128},    {0, 0, 255, 0},
                              {10, 20, 30, 255}, {200, 150, 100, 64}, {1, 2, 3, 255}};
  std::vector<uint8_t> out;
  for (const auto& p : rgba) {
    // One channel keeps only the red byte; three or four channels take that many leading bytes,
    // e.g. 18 bytes in all for three channels.
    if (channels == 1)
      out.push_back(p[0]);
    else
      out.insert(out.end(), p, p + channels);
  }
  return out;
}

// Binary mode writes the bytes unchanged, NULs included.
void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes.
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ofImage, DecodesEachKindTopRowFirstInRgbOrder) {
  struct Case {
    int channels;
    ofImageType type;
    int bpp;
  } cases[] = {{4, OF_IMAGE_COLOR_ALPHA, 32}, {3, OF_IMAGE_COLOR, 24}, {1, OF_IMAGE_GRAYSCALE, 8}};
  std::string dir = GlWindow::freshTempDir();
  // Each channel count is written as a 3x2 PNG and must come back with its type, 8 bits per
  // channel and the same bytes, which fixes RGB order and top row first.
  for (const Case& c : cases) {
    SCOPED_TRACE("channels " + std::to_string(c.channels));
    std::string path = dir + "/sample" + std::to_string(c.channels) + ".png";
    std::vector<uint8_t> pixels = sample(c.channels);
    GlWindow::writePng(path, 3, 2, c.channels, pixels);
    ofImage image;
    ASSERT_TRUE(image.loadImage(path));
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.type, c.type);
    EXPECT_EQ(image.bpp, c.bpp);
    EXPECT_EQ(std::vector<uint8_t>(image.getPixels(), image.getPixels() + pixels.size()), pixels);

    // The texture path always asks for RGBA: colour is kept, a file without alpha becomes opaque.
    image.setImageType(OF_IMAGE_COLOR_ALPHA);
    const unsigned char* p = image.getPixels();
    for (int i = 0; i < 6; ++i) {
      // Grey is copied into R, G and B; alpha is 255 unless the file had its own.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p[i * 4 + k], pixels[i * c.channels + (c.channels == 1 ? 0 : k)]);
      EXPECT_EQ(p[i * 4 + 3], c.channels == 4 ? pixels[i * 4 + 3] : 255);
    }
  }
}

TEST(ofImage, NamesAreReadThroughTheDataPath) {
  std::string dir = GlWindow::freshTempDir();
  GlWindow::writePng(dir + "/pic.png", 3, 2, 4, sample(4));
  std::string oldRoot = ofGetDataPathRoot();
  ofSetDataPathRoot(dir + "/");
  ofImage image;
  LogCapture log;
  EXPECT_TRUE(image.loadImage("pic.png"));
  EXPECT_FALSE(image.loadImage("absent.png"));
  // Restored before the assertions, so an early return cannot leave the root changed.
  ofSetDataPathRoot(oldRoot);
  // Only the absent name logs, with its path joined to the data root.
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0], "Couldn't load image from " + dir + "/absent.png");
}

TEST(ofImage, AFileThatCannotBeReadIsLoggedAndLeavesNoPixels) {
  std::string dir = GlWindow::freshTempDir();
  GlWindow::writePng(dir + "/good.png", 3, 2, 4, sample(4));
  std::string png = readBytes(dir + "/good.png");
  struct Case {
    const char* name;
    std::string bytes;  // written only when write is set
    bool write;
  } cases[] = {
      {"missing.png", "", false},
      {"empty.png", "", true},
      {"truncated.png", png.substr(0, 40), true},
      {"garbage.png", std::string(300, '\x5a'), true},
      {"header-only.png", png.substr(0, 8) + std::string(200, '\0'), true},
  };
  // Each case first loads the good picture, so zero width and height and null pixels show the
  // failure cleared it; exactly one error names the path.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir + "/" + c.name;
    if (c.write) writeBytes(path, c.bytes);
    ofImage image;
    ASSERT_TRUE(image.loadImage(dir + "/good.png"));  // a failure must not leave the earlier picture behind
    LogCapture log;
    EXPECT_FALSE(image.loadImage(path));
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_FALSE(image.isAllocated());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Couldn't load image from " + path);
    image.setImageType(OF_IMAGE_COLOR_ALPHA);  // converting nothing is harmless
    EXPECT_EQ(image.getPixels(), nullptr);
  }
  LogCapture log;
  ofImage dirImage;
  // A directory path also fails, with one error.
  EXPECT_FALSE(dirImage.loadImage(dir));
  EXPECT_EQ(log.errors.size(), 1u);
}
