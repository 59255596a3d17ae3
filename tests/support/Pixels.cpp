/*
 * Holds a CPU copy of an RGBA frame, rows from the top, and answers region questions used by the
 * application tests. at reads one pixel; mean, share and uniform look over a rectangle, comparing
 * r, g and b within a tolerance. Pixels outside the frame read as a default Rgba and are skipped
 * by the region statistics. savePng writes the copy out through FreeImage as an opaque PNG.
 */
#include "Pixels.h"

#include <FreeImage.h>

#include <cstdlib>

#include "ofGraphics.h"

bool Rgba::near(const Rgba& o, int tolerance) const {
  // Alpha is not compared.
  return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
}

std::string Rgba::str() const {
  return "(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a) + ")";
}

Pixels::Pixels(int w_, int h_, std::vector<uint8_t> rgba) : w(w_), h(h_), data(std::move(rgba)) {}

void Pixels::readScreen(int width, int height) {
  w = width;
  h = height;
  ofReadScreenPixels(0, 0, width, height, data);
}

Rgba Pixels::at(int x, int y) const {
  // Outside the frame returns a default Rgba.
  if (x < 0 || y < 0 || x >= w || y >= h) return {};
  const uint8_t* p = &data[(static_cast<size_t>(y) * w + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Averages only the part of the rectangle inside the frame, with truncating division; with no
// pixel inside, it returns a default Rgba.
Rgba Pixels::mean(int x, int y, int rw, int rh) const {
  long sum[4] = {0, 0, 0, 0};
  long n = 0;
  for (int yy = y; yy < y + rh; ++yy)
    for (int xx = x; xx < x + rw; ++xx) {
      if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
      Rgba c = at(xx, yy);
      sum[0] += c.r;
      sum[1] += c.g;
      sum[2] += c.b;
      sum[3] += c.a;
      ++n;
    }
  if (n == 0) return {};
  return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n),
          static_cast<int>(sum[3] / n)};
}

// The fraction of in-frame pixels near the colour, e.g. 3 of 4 gives 0.75; 0 when the rectangle
// misses the frame.
double Pixels::share(int x, int y, int rw, int rh, const Rgba& colour, int tolerance) const {
  long hit = 0, n = 0;
  for (int yy = y; yy < y + rh; ++yy)
    for (int xx = x; xx < x + rw; ++xx) {
      if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
      ++n;
      if (at(xx, yy).near(colour, tolerance)) ++hit;
    }
  return n == 0 ? 0.0 : static_cast<double>(hit) / n;
}

bool Pixels::uniform(int x, int y, int rw, int rh, int tolerance) const {
  // Compares against the top-left pixel; hit equal to n gives exactly 1.0, so the == test is
  // sound.
  return share(x, y, rw, rh, at(x, y), tolerance) == 1.0;
}

bool Pixels::savePng(const std::string& path) const {
  if (empty()) return false;
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, 32);
  if (!bitmap) return false;
  for (int y = 0; y < h; ++y) {
    // Row y goes to scanline h-1-y because FreeImage stores the bottom row first; alpha is forced
    // to 255.
    BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      Rgba c = at(x, y);
      line[x * 4 + FI_RGBA_RED] = static_cast<BYTE>(c.r);
      line[x * 4 + FI_RGBA_GREEN] = static_cast<BYTE>(c.g);
      line[x * 4 + FI_RGBA_BLUE] = static_cast<BYTE>(c.b);
      line[x * 4 + FI_RGBA_ALPHA] = 255;
    }
  }
  bool ok = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), 0);
  FreeImage_Unload(bitmap);
  return ok;
}
