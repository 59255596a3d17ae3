/*
 * Wraps one ARGB32 Cairo image surface and its drawing context; the constructor creates them and
 * the destructor releases them in reverse order. Drawing goes through the context, while blur and
 * save work on the surface's bytes directly, so each flushes first, and blur marks the surface
 * dirty afterwards. paint composites another canvas at this one's origin. save turns Cairo's
 * premultiplied pixels into straight alpha, spreads colour into fully transparent pixels and
 * writes a PNG through FreeImage, reporting any failure on stderr.
 */
#include "Canvas.h"

#include <FreeImage.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

Canvas::Canvas(int width, int height) : w(width), h(height) {
  target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  context = cairo_create(target);
}

Canvas::~Canvas() {
  cairo_destroy(context);
  cairo_surface_destroy(target);
}

namespace {
// One horizontal or vertical box pass over premultiplied ARGB words.
void boxPass(std::vector<double>& plane, int w, int h, int r, bool horizontal) {
  // The result goes to a separate buffer because the running sum still reads input values ahead of
  // the write position.
  std::vector<double> out(plane.size());
  int n = horizontal ? w : h, lines = horizontal ? h : w;
  for (int line = 0; line < lines; ++line) {
    auto at = [&](int i) -> double& {
      int x = horizontal ? i : line, y = horizontal ? line : i;
      return plane[static_cast<size_t>(y) * w + x];
    };
    double sum = 0;
    // Primes the window for i = 0 with samples -r..r; positions outside the picture count as 0, so
    // values fade towards zero near the edges.
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? at(i) : 0;
    for (int i = 0; i < n; ++i) {
      int x = horizontal ? i : line, y = horizontal ? line : i;
      out[static_cast<size_t>(y) * w + x] = sum / (2 * r + 1);
      // Slides the window one step: the leaving sample is subtracted and the entering one added,
      // so a line costs O(n) whatever r is, and the divisor stays the full 2r+1.
      int drop = i - r, add = i + r + 1;
      if (drop >= 0) sum -= at(drop);
      if (add < n) sum += at(add);
    }
  }
  plane.swap(out);
}
}  // namespace

void Canvas::blur(double radius) {
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  int stride = cairo_image_surface_get_stride(target);
  // Three box passes of this half-width approximate a Gaussian of the radius as its deviation.
  int r = std::max(1, static_cast<int>(std::lround(radius * std::sqrt(3.0) / 2.0)));
  // Each of the four bytes is blurred as its own plane with the same linear filter, so
  // premultiplied colour stays in step with alpha up to rounding.
  for (int c = 0; c < 4; ++c) {
    std::vector<double> plane(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) plane[static_cast<size_t>(y) * w + x] = data[y * stride + x * 4 + c];
    for (int pass = 0; pass < 3; ++pass) {
      boxPass(plane, w, h, r, true);
      boxPass(plane, w, h, r, false);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double v = std::round(plane[static_cast<size_t>(y) * w + x]);
        data[y * stride + x * 4 + c] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  }
  cairo_surface_mark_dirty(target);
}

void Canvas::paint(const Canvas& other, double opacity) {
  cairo_save(context);
  cairo_set_source_surface(context, other.target, 0, 0);
  cairo_paint_with_alpha(context, opacity);
  cairo_restore(context);
}

bool Canvas::save(const std::string& path, bool opaque) const {
  cairo_surface_flush(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  int stride = cairo_image_surface_get_stride(target);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      int a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      uint8_t* o = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      if (a > 0) {
        // Undoes premultiplication with rounding: red 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. Pixels with alpha 0 keep the zero colour the vector started with.
        o[0] = static_cast<uint8_t>(std::min(255, (r * 255 + a / 2) / a));
        o[1] = static_cast<uint8_t>(std::min(255, (g * 255 + a / 2) / a));
        o[2] = static_cast<uint8_t>(std::min(255, (b * 255 + a / 2) / a));
      }
      o[3] = static_cast<uint8_t>(a);
      if (opaque && a != 255) {
        std::fprintf(stderr, "%s: pixel %d,%d is not opaque; the picture must cover every pixel\n", path.c_str(), x, y);
        return false;
      }
    }
  // Fully transparent pixels take the colour of their visible neighbours, so that a stretched, filtered
  // picture fades at its edges instead of darkening.
  std::vector<uint8_t> known(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < known.size(); ++i) known[i] = rgba[i * 4 + 3] > 0;
  // Each pass grows the coloured region by one pixel, diagonals included, so only transparent
  // pixels within six such steps of a visible one get a colour.
  for (int pass = 0; pass < 6; ++pass) {
    // New pixels go into next, not known, so a pass averages only pixels known when it began and
    // the result does not depend on scan order.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (known[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            size_t j = static_cast<size_t>(yy) * w + xx;
            if (!known[j]) continue;
            for (int k = 0; k < 3; ++k) sum[k] += rgba[j * 4 + k];
            ++n;
          }
        if (n == 0) continue;
        for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = static_cast<uint8_t>(sum[k] / n);
        next[i] = 1;
      }
    known.swap(next);
  }

  FIBITMAP* bitmap = FreeImage_Allocate(w, h, opaque ? 24 : 32);
  if (!bitmap) {
    std::fprintf(stderr, "%s: out of memory for a %dx%d picture\n", path.c_str(), w, h);
    return false;
  }
  int bytes = opaque ? 3 : 4;
  for (int y = 0; y < h; ++y) {
    // FreeImage stores scan lines bottom-up, so image row y goes to scan line h - 1 - y.
    BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      line[x * bytes + FI_RGBA_RED] = s[0];
      line[x * bytes + FI_RGBA_GREEN] = s[1];
      line[x * bytes + FI_RGBA_BLUE] = s[2];
      if (!opaque) line[x * bytes + FI_RGBA_ALPHA] = s[3];
    }
  }
  bool ok = FreeImage_Save(FIF_PNG, bitmap, path.c_str(), PNG_Z_BEST_COMPRESSION);
  FreeImage_Unload(bitmap);
  if (!ok)
    std::fprintf(stderr, "%s: could not write the file; check that its folder exists and is writable\n", path.c_str());
  return ok;
}
