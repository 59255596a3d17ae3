// A headless 1024x768 GL window with a y-down pixel projection for the text tests, and readers of what was drawn.
#pragma once
#include <string>
#include <vector>

struct inkBox {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; all -1 when nothing was drawn
  bool empty() const { return left < 0; }
};

class textGlWindow {
 public:
  // Opens the window once per process (SDL's offscreen driver) and points the data path at bin/data.
  static void open();
  // Clears to black and draws white from here on.
  static void clear();
  // The red channel of the frame, rows from the top.
  static std::vector<unsigned char> frame();
  static int at(const std::vector<unsigned char>& frame, int x, int y);
  // Bounds of the pixels brighter than the threshold inside the rectangle.
  static inkBox ink(const std::vector<unsigned char>& frame, int threshold = 40, int x = 0, int y = 0, int w = 1024,
                    int h = 768);
  static void savePng(const std::string& name);
};
