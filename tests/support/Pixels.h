// A captured frame and the checks the screen tests make on it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool near(const Rgba& o, int tolerance) const;
  std::string str() const;
};

class Pixels {
 public:
  Pixels() = default;
  Pixels(int w, int h, std::vector<uint8_t> rgbaTopDown);
  // Reads the window's frame buffer into this frame, in the storage it already has.
  void readScreen(int width, int height);
  int width() const { return w; }
  int height() const { return h; }
  bool empty() const { return data.empty(); }
  Rgba at(int x, int y) const;
  // Mean colour of a rectangle; robust against anti-aliased edges.
  Rgba mean(int x, int y, int rw, int rh) const;
  // Share (0..1) of the pixels in the rectangle within tolerance of the colour.
  double share(int x, int y, int rw, int rh, const Rgba& colour, int tolerance) const;
  bool uniform(int x, int y, int rw, int rh, int tolerance) const;
  // Writes a PNG (through FreeImage) so a failing run leaves a picture to look at.
  bool savePng(const std::string& path) const;

 private:
  int w = 0, h = 0;
  std::vector<uint8_t> data;
};
