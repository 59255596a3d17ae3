/*
 * Gives image tests a real GL frame to draw into and inspect. It opens an offscreen SDL window of
 * 1024x768 once per process, with an orthographic projection whose origin is the top left. It also
 * clears the frame while resetting blending and the current colour, reads back one pixel in the
 * same top-down coordinates, writes PNGs for test images and makes a fresh temporary directory.
 * The window must be opened before any clear or readback, since those issue GL calls on the
 * context it creates.
 */
#include "GlWindow.h"

#include <FreeImage.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "ofGLES.h"
#include "ofGraphics.h"

void openGlWindow() {
  static bool open = false;
  if (open) return;
  // The final 0 keeps any video driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  ASSERT_NE(SDL_SetVideoMode(1024, 768, 0, SDL_OPENGL), nullptr) << SDL_GetError();
  glViewport(0, 0, 1024, 768);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom 768 and top 0 flip y, so y grows downwards as in the drawing calls under test.
  glOrthof(0, 1024, 768, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  open = true;
}

void clearWindow(int r, int g, int b) {
  glClearColor(r / 255.f, g / 255.f, b / 255.f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ofEnableAlphaBlending();
  ofSetColor(255, 255, 255, 255);
}

Rgba8 pixelAt(int x, int y) {
  unsigned char p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL rows count from the bottom, so top-down y 0 is row 767 and callers pass the same y they
  // drew at.
  glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

void writePng(const std::string& path, int w, int h, int channels, const std::vector<uint8_t>& topDown) {
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, channels * 8);
  ASSERT_NE(bitmap, nullptr);
  if (channels == 1) {
    RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    for (int i = 0; i < 256; ++i) palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  for (int y = 0; y < h; ++y) {
    // FreeImage stores scan lines bottom up, so top-down row 0 goes to line h - 1.
    BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &topDown[(static_cast<size_t>(y) * w + x) * channels];
      if (channels == 1) {
        line[x] = s[0];
        continue;
      }
      // The FI_RGBA_* offsets give FreeImage's byte order in memory, so the RGBA source bytes are
      // placed one by one, not copied as a block.
      line[x * channels + FI_RGBA_RED] = s[0];
      line[x * channels + FI_RGBA_GREEN] = s[1];
      line[x * channels + FI_RGBA_BLUE] = s[2];
      if (channels == 4) line[x * channels + FI_RGBA_ALPHA] = s[3];
    }
  }
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0)) << path;
  FreeImage_Unload(bitmap);
}

std::string freshTempDir() {
  char pattern[] = "/tmp/zephlin-images-XXXXXX";
  char* dir = mkdtemp(pattern);
  // If mkdtemp fails, files are written straight into /tmp.
  return dir ? std::string(dir) : std::string("/tmp");
}
