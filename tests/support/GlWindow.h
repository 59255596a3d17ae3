// A headless 1024x768 GL window (SDL's offscreen driver, y-down pixel projection) for the tests and benchmarks
// that draw without the application, with readers of what was drawn and small PNG fixtures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgba8 {
  int r, g, b, a;
};

struct inkBox {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; all -1 when nothing was drawn
  bool empty() const { return left < 0; }
};

class GlWindow {
 public:
  // Opens the window once per process and points the data path at bin/data.
  static void open();
  // Clears to black and draws white from here on (the text tests).
  static void clear();
  // Clears to the colour, with alpha blending on, the way the program draws.
  static void clearBlended(int r, int g, int b);

  static Rgba8 pixel(int x, int y);
  // The red channel of the frame, rows from the top.
  static std::vector<unsigned char> frame();
  static int at(const std::vector<unsigned char>& frame, int x, int y);
  // Bounds of the pixels brighter than the threshold inside the rectangle.
  static inkBox ink(const std::vector<unsigned char>& frame, int threshold = 40, int x = 0, int y = 0, int w = 1024,
                    int h = 768);
  // Saves the frame as artifacts/NAME.png for a look after a failure.
  static void savePng(const std::string& name);

  // Writes a PNG through FreeImage from top-down rows of 1, 3 or 4 bytes per pixel.
  static void writePng(const std::string& path, int w, int h, int channels, const std::vector<uint8_t>& topDown);
  static std::string freshTempDir();
};
