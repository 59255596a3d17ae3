/*
 * Static helpers around one headless SDL GL window of 1024x768 for tests that draw without the
 * application. open creates it once, with double buffering and an 8-bit stencil, sets up a pixel
 * projection with y growing downwards and points the data path at bin/data. clear and clearBlended
 * reset the frame before each drawing. pixel, frame, at and ink read back and measure what was
 * drawn, and savePng and writePng write PNG files through FreeImage. GL returns rows bottom first,
 * so every reader flips them to the y-down coordinates the drawing used.
 */
#include "GlWindow.h"

#include <FreeImage.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofUtils.h"

namespace {
const int W = 1024, H = 768;
}

void GlWindow::open() {
  // Later calls return at once; a failure aborts, since no drawing test can run without the GL
  // context.
  static bool opened = false;
  if (opened) return;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "GlWindow: SDL_Init failed: %s (the offscreen driver needs SDL 1.2 compat)\n", SDL_GetError());
    std::abort();
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // for outline text, which is filled even-odd
  if (!SDL_SetVideoMode(W, H, 0, SDL_OPENGL)) {
    std::fprintf(stderr, "GlWindow: no %dx%d GL window: %s\n", W, H, SDL_GetError());
    std::abort();
  }
  opened = true;
  // The data path is set only after the window exists.
  ofSetDataPathRoot(std::string(ZEPHLIN_SOURCE_DIR) + "/bin/data/");
  glViewport(0, 0, W, H);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Top 0 and bottom H put y = 0 at the top, matching the screen coordinates the program draws in.
  glOrthof(0, W, H, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GlWindow::clear() {
  glClearColor(0, 0, 0, 1);
  // The stencil is cleared too, so the even-odd fill of outline text starts from zero each time.
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ofSetColor(255, 255, 255);
}

void GlWindow::clearBlended(int r, int g, int b) {
  glClearColor(r / 255.f, g / 255.f, b / 255.f, 1);
  // Only colour is cleared here; the stencil keeps what it had.
  glClear(GL_COLOR_BUFFER_BIT);
  ofEnableAlphaBlending();
  ofSetColor(255, 255, 255, 255);
}

Rgba8 GlWindow::pixel(int x, int y) {
  unsigned char p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL's row 0 is the bottom, so screen y 0 is read from row 767.
  glReadPixels(x, H - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

// Keeps only the red channel, enough for white ink on black; row y is taken from GL row H-1-y.
std::vector<unsigned char> GlWindow::frame() {
  std::vector<unsigned char> rgba(static_cast<size_t>(W) * H * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<unsigned char> red(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      red[static_cast<size_t>(y) * W + x] = rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
  return red;
}

int GlWindow::at(const std::vector<unsigned char>& frame, int x, int y) {
  // Outside the frame reads 0, which never counts as ink.
  if (x < 0 || y < 0 || x >= W || y >= H) return 0;
  return frame[static_cast<size_t>(y) * W + x];
}

// Grows an inclusive bounding box around pixels above the threshold; the loops stop at the right
// and bottom edges, and at() handles a negative origin.
inkBox GlWindow::ink(const std::vector<unsigned char>& frame, int threshold, int x0, int y0, int w, int h) {
  inkBox box;
  for (int y = y0; y < y0 + h && y < H; ++y)
    for (int x = x0; x < x0 + w && x < W; ++x) {
      if (at(frame, x, y) <= threshold) continue;
      if (box.empty()) {
        box = {x, y, x, y};
      } else {
        if (x < box.left) box.left = x;
        if (x > box.right) box.right = x;
        if (y < box.top) box.top = y;
        if (y > box.bottom) box.bottom = y;
      }
    }
  return box;
}

// FreeImage's scanline 0 is also the bottom row, so GL's order is copied unflipped; alpha is
// dropped in the 24-bit image.
void GlWindow::savePng(const std::string& name) {
  std::vector<unsigned char> rgba(static_cast<size_t>(W) * H * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  FIBITMAP* bmp = FreeImage_Allocate(W, H, 24);
  for (int y = 0; y < H; ++y) {
    BYTE* line = FreeImage_GetScanLine(bmp, y);
    for (int x = 0; x < W; ++x) {
      const unsigned char* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
      line[x * 3 + FI_RGBA_RED] = p[0];
      line[x * 3 + FI_RGBA_GREEN] = p[1];
      line[x * 3 + FI_RGBA_BLUE] = p[2];
    }
  }
  const std::string dir = std::string(ZEPHLIN_SOURCE_DIR) + "/artifacts";
  std::filesystem::create_directories(dir);
  FreeImage_Save(FIF_PNG, bmp, (dir + "/" + name + ".png").c_str());
  FreeImage_Unload(bmp);
}

void GlWindow::writePng(const std::string& path, int w, int h, int channels, const std::vector<uint8_t>& topDown) {
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, channels * 8);
  ASSERT_NE(bitmap, nullptr);
  // A one-channel image takes a palette mapping each index to the same grey.
  if (channels == 1) {
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i) palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  for (int y = 0; y < h; ++y) {
    // The input is top-down while FreeImage stores the bottom row first, so row y goes to scanline
    // h-1-y.
    BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &topDown[(static_cast<size_t>(y) * w + x) * channels];
      if (channels == 1) {
        line[x] = s[0];
        continue;
      }
      line[x * channels + FI_RGBA_RED] = s[0];
      line[x * channels + FI_RGBA_GREEN] = s[1];
      line[x * channels + FI_RGBA_BLUE] = s[2];
      if (channels == 4) line[x * channels + FI_RGBA_ALPHA] = s[3];
    }
  }
  // ASSERT returns from this void function on failure, so the bitmap is not unloaded in that case.
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0)) << path;
  FreeImage_Unload(bitmap);
}

std::string GlWindow::freshTempDir() {
  char pattern[] = "/tmp/zephlin-images-XXXXXX";
  char* dir = mkdtemp(pattern);
  // Falls back to /tmp itself when no new folder can be made.
  return dir ? std::string(dir) : std::string("/tmp");
}
