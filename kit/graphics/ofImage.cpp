/*
 * Decodes image files through FreeImage into a byte vector held top row first in R, G, B(, A)
 * order, and converts that vector between 1, 3 and 4 bytes per pixel. loadImage always decodes to
 * 32 bits, copies the rows flipped into RGBA, then hands over to setImageType to reach the file's
 * own kind; both share width, height, type, bpp and the pixel vector, which clear resets at the
 * start of every load.
 */
#include "ofImage.h"

#include <FreeImage.h>

#include <mutex>

#include "ofLog.h"
#include "ofUtils.h"

namespace {
void freeImageMessage(FREE_IMAGE_FORMAT, const char* message) {
  ofLog(OF_LOG_VERBOSE, std::string("FreeImage: ") + (message ? message : ""));
}

// FreeImage keeps one message callback per process; call_once installs it on the first load, also
// when loads race on several threads.
void routeFreeImageMessages() {
  static std::once_flag once;
  std::call_once(once, [] { FreeImage_SetOutputMessage(freeImageMessage); });
}

// Bytes per pixel of a type; 0 for OF_IMAGE_UNDEFINED, a type setImageType will not convert to.
int channelsOf(ofImageType type) {
  switch (type) {
    case OF_IMAGE_GRAYSCALE: return 1;
    case OF_IMAGE_COLOR: return 3;
    case OF_IMAGE_COLOR_ALPHA: return 4;
    default: return 0;
  }
}
}  // namespace

ofImage::ofImage() = default;
ofImage::~ofImage() = default;

void ofImage::clear() {
  pixels.clear();
  // shrink_to_fit hands the memory back, where clear alone would keep the capacity.
  pixels.shrink_to_fit();
  width = height = bpp = 0;
  type = OF_IMAGE_UNDEFINED;
}

// nullptr rather than a pointer into an empty vector while no image is held.
unsigned char* ofImage::getPixels() { return pixels.empty() ? nullptr : pixels.data(); }
const unsigned char* ofImage::getPixels() const { return pixels.empty() ? nullptr : pixels.data(); }

bool ofImage::loadImage(const std::string& fileName) {
  routeFreeImageMessages();
  clear();
  std::string path = ofToDataPath(fileName);
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileType(path.c_str(), 0);
  // The file's content is tried first; the name's extension is the fallback when FreeImage can't
  // place the header.
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path.c_str());
  FIBITMAP* source = nullptr;
  if (fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif)) source = FreeImage_Load(fif, path.c_str(), 0);
  FIBITMAP* rgba = source ? FreeImage_ConvertTo32Bits(source) : nullptr;
  if (!rgba || FreeImage_GetWidth(rgba) == 0 || FreeImage_GetHeight(rgba) == 0) {
    if (rgba) FreeImage_Unload(rgba);
    if (source) FreeImage_Unload(source);
    ofLog(OF_LOG_ERROR, "Couldn't load image from " + path);
    return false;
  }

  // The file's own kind decides the pixel type; the decoding itself always goes through 32-bit BGRA.
  FREE_IMAGE_COLOR_TYPE colourType = FreeImage_GetColorType(source);
  bool alpha = colourType == FIC_RGBALPHA || FreeImage_IsTransparent(source);
  bool grey = !alpha && colourType == FIC_MINISBLACK;
  ofImageType fileType = alpha ? OF_IMAGE_COLOR_ALPHA : grey ? OF_IMAGE_GRAYSCALE : OF_IMAGE_COLOR;

  width = static_cast<int>(FreeImage_GetWidth(rgba));
  height = static_cast<int>(FreeImage_GetHeight(rgba));
  pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // FreeImage keeps the bottom row first and its bytes in BGRA order on little-endian machines.
    const BYTE* line = FreeImage_GetScanLine(rgba, height - 1 - y);
    unsigned char* out = &pixels[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      out[x * 4 + 0] = line[x * 4 + FI_RGBA_RED];
      out[x * 4 + 1] = line[x * 4 + FI_RGBA_GREEN];
      out[x * 4 + 2] = line[x * 4 + FI_RGBA_BLUE];
      out[x * 4 + 3] = line[x * 4 + FI_RGBA_ALPHA];
    }
  }
  FreeImage_Unload(rgba);
  FreeImage_Unload(source);
  // The pixels just written are RGBA, so the type must say so before setImageType reads it as the
  // source format.
  type = OF_IMAGE_COLOR_ALPHA;
  bpp = 32;
  setImageType(fileType);
  return true;
}

void ofImage::setImageType(ofImageType newType) {
  int from = channelsOf(type);
  int to = channelsOf(newType);
  // No work with nothing loaded, an undefined target or the type already held.
  if (pixels.empty() || to == 0 || newType == type) return;
  size_t count = static_cast<size_t>(width) * height;
  std::vector<unsigned char> out(count * to);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* s = &pixels[i * from];
    unsigned char r, g, b, a = 255;
    if (from == 1) {
      r = g = b = s[0];
    } else {
      r = s[0];
      g = s[1];
      b = s[2];
      if (from == 4) a = s[3];
    }
    unsigned char* d = &out[i * to];
    if (to == 1) {
      // Luma weights with rounding: pure red (255, 0, 0) gives (76245 + 500) / 1000 = 76.
      d[0] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114 + 500) / 1000);
    } else {
      d[0] = r;
      d[1] = g;
      d[2] = b;
      // Grey and RGB sources have no alpha, so a stays at 255, fully opaque.
      if (to == 4) d[3] = a;
    }
  }
  pixels.swap(out);
  type = newType;
  bpp = to * 8;
}
