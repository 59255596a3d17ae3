/*
 * Loads one face with FreeType at one pixel size and rasterises character codes 31 upward (97 or
 * 225 of them) into per-glyph metrics and coverage bytes. It packs that coverage into a single
 * luminance-alpha GL texture and, on request, keeps the hinted outlines as simplified polylines in
 * charOutlines. loadFont has to succeed, setting loaded, before anything is drawn or measured, and
 * the drawing and measuring calls check loaded first. drawString gathers two textured triangles
 * per glyph into the reused quadVertices and quadCoords and issues one draw call, while the shape
 * calls fill the stored outlines even-odd. Measuring and wrapping add the same per-byte advances,
 * and a byte outside the range takes the space's advance.
 */
#include "ofxFreeType2.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofMath.h"
#include "ofUtils.h"

namespace {
// Glyph i is character code FIRST_CODE + i, so index 0 is code 31 and the space (32) is index 1.
const int FIRST_CODE = 31;
// Stands in wherever a byte has no glyph: that byte draws nothing but takes the space's advance
// and extents.
const int SPACE_INDEX = ' ' - FIRST_CODE;
const char* NOT_ALLOCATED = "Error : font not allocated, please load font first!";
const char* NO_CONTOURS = "Error : contours not created for this font - call loadFont with makeContours set to true";

// 26.6 to whole pixels, rounding towards minus infinity whatever the compiler does with signed shifts.
long toPixels(FT_Pos v) { return v >= 0 ? static_cast<long>(v >> 6) : -static_cast<long>(((-v) + 63) >> 6); }

// Formats into a 512-byte stack buffer; snprintf truncates a longer result and still terminates
// it, so the returned string ends inside the buffer.
std::string formatted(const char* format, int a, int b, const char* c) {
  char line[512];
  std::snprintf(line, sizeof line, format, a, b, c);
  return line;
}

std::string formatted(const char* format, int a, const char* b) {
  char line[512];
  std::snprintf(line, sizeof line, format, a, b);
  return line;
}

ofVec3f mid(const ofVec3f& a, const ofVec3f& b) { return ofVec3f((a.x + b.x) / 2, (a.y + b.y) / 2, 0); }

// Appends 9 points of the quadratic Bézier from a through c to b, at t = 0, 1/8, ..., 1. Both ends
// are included, so the start repeats the previous on point, and simplified later drops that repeat
// as closer than 0.3 px.
void sampleConic(std::vector<ofVec3f>& out, const ofVec3f& a, const ofVec3f& c, const ofVec3f& b) {
  for (int s = 0; s <= 8; ++s) {
    float t = s / 8.0f, u = 1 - t;
    out.push_back(ofVec3f(u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y, 0));
  }
}

// Appends 8 points, t from 0 to 1 in sevenths, with Bernstein weights w0..w3 that sum to 1 at
// every t.
void sampleCubic(std::vector<ofVec3f>& out, const ofVec3f& a, const ofVec3f& c1, const ofVec3f& c2, const ofVec3f& b) {
  for (int s = 0; s <= 7; ++s) {
    float t = s / 7.0f, u = 1 - t;
    float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back(ofVec3f(w0 * a.x + w1 * c1.x + w2 * c2.x + w3 * b.x, w0 * a.y + w1 * c1.y + w2 * c2.y + w3 * b.y, 0));
  }
}

float distanceSquared(const ofVec3f& a, const ofVec3f& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

float dot(const ofVec3f& a, const ofVec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Douglas-Peucker over points[j..k]: flags the points that must stay for the tolerance.
void simplifyDP(float tolerance, const std::vector<ofVec3f>& points, int j, int k, std::vector<bool>& flags) {
  // No interior point to test. The endpoints j and k are flagged by the caller.
  if (k <= j + 1) return;
  // u is the chord from j to k and cu its squared length; when j and k coincide, cu and every cw
  // are 0, so the first branch below applies and nothing divides by zero.
  const ofVec3f u = points[k] - points[j];
  const float cu = dot(u, u);
  int maxIndex = j;
  float maxDistance = 0;
  // Measures the squared distance to the segment, not the infinite line: a projection before j
  // measures to j, one past k measures to k, and otherwise it measures to the perpendicular foot
  // at fraction cw / cu along u.
  for (int i = j + 1; i < k; ++i) {
    const ofVec3f w = points[i] - points[j];
    const float cw = dot(w, u);
    float d;
    if (cw <= 0) {
      d = distanceSquared(points[i], points[j]);
    } else if (cu <= cw) {
      d = distanceSquared(points[i], points[k]);
    } else {
      const ofVec3f foot = points[j] + u * (cw / cu);
      d = distanceSquared(points[i], foot);
    }
    if (d > maxDistance) {
      maxDistance = d;
      maxIndex = i;
    }
  }
  // Compared squared, so a tolerance of 0.3 keeps the farthest point when it lies more than 0.3 px
  // off the chord, and then refines both halves around it.
  if (tolerance * tolerance < maxDistance) {
    flags[maxIndex] = true;
    simplifyDP(tolerance, points, j, maxIndex, flags);
    simplifyDP(tolerance, points, maxIndex, k, flags);
  }
}

// Simplifies in two passes: it first drops each point closer than 0.3 px (0.09 squared) to the
// last kept one, then runs Douglas-Peucker with the same 0.3 px tolerance.
ofTTContour simplified(const std::vector<ofVec3f>& points) {
  ofTTContour contour;
  if (points.empty()) return contour;
  std::vector<ofVec3f> kept{points.front()};
  bool lastKept = points.size() == 1;
  for (size_t i = 1; i < points.size(); ++i) {
    // Example: points at x = 0, 0.2 and 0.5 keep 0 and 0.5, because 0.04 < 0.09 and 0.25 >= 0.09.
    lastKept = distanceSquared(points[i], kept.back()) >= 0.09f;
    if (lastKept) kept.push_back(points[i]);
  }
  // The last input point is always kept, so the contour ends where the input does even when that
  // point lies within 0.3 px of the previous kept one.
  if (!lastKept) kept.push_back(points.back());
  std::vector<bool> flags(kept.size(), false);
  // Both ends are flagged first, so Douglas-Peucker only decides the interior points.
  flags.front() = true;
  flags.back() = true;
  simplifyDP(0.3f, kept, 0, static_cast<int>(kept.size()) - 1, flags);
  for (size_t i = 0; i < kept.size(); ++i)
    if (flags[i]) contour.pts.push_back(kept[i]);
  return contour;
}

// The slot's outline as polylines in pixels, y up the screen negated to y down.
ofTTCharacter outlineOf(const FT_Outline& outline) {
  ofTTCharacter character;
  int start = 0;
  // Contour c spans points start..contours[c] inclusive; P and tag wrap their index modulo n, so
  // the neighbours of the first and last points come from the same closed contour (k = -1 reads
  // point n - 1).
  for (int c = 0; c < outline.n_contours; ++c) {
    const int end = outline.contours[c];
    const int n = end - start + 1;
    std::vector<ofVec3f> out;
    auto P = [&](int k) {
      const FT_Vector& v = outline.points[start + ((k % n) + n) % n];
      return ofVec3f(static_cast<float>(v.x), static_cast<float>(v.y), 0);
    };
    auto tag = [&](int k) { return FT_CURVE_TAG(outline.tags[start + ((k % n) + n) % n]); };
    // The on-curve point an arc through control point k starts from.
    auto onBefore = [&](int k) { return tag(k - 1) == FT_CURVE_TAG_CONIC ? mid(P(k - 1), P(k)) : P(k - 1); };
    // An on point is emitted as it is. A conic control emits the arc from the on point before it
    // to the one after it, and two conic controls in a row imply an on point at their midpoint. A
    // cubic pair k, k + 1 spans P(k - 1) to P(k + 2), and the loop skips k + 1.
    for (int k = 0; k < n; ++k) {
      const char t = tag(k);
      if (t == FT_CURVE_TAG_ON) {
        out.push_back(P(k));
      } else if (t == FT_CURVE_TAG_CONIC) {
        const ofVec3f next = tag(k + 1) == FT_CURVE_TAG_CONIC ? mid(P(k), P(k + 1)) : P(k + 1);
        sampleConic(out, onBefore(k), P(k), next);
      } else if (t == FT_CURVE_TAG_CUBIC && tag(k + 1) == FT_CURVE_TAG_CUBIC) {
        sampleCubic(out, P(k - 1), P(k), P(k + 1), P(k + 2));
        ++k;
      }
    }
    // Divides by 64 to turn 26.6 units into pixels and negates y, so the outline runs down the
    // screen the way the bitmap does.
    for (auto& p : out) {
      p.y = -p.y;
      p = p / 64.0f;
    }
    // Each contour is simplified on its own and keeps its own entry, so the holes stay separate
    // contours for the even-odd fill.
    character.contours.push_back(simplified(out));
    start = end + 1;
  }
  return character;
}

// The rendered coverage as bitmapWidth x bitmapHeight alpha bytes, the part of the bitmap outside that box cut.
std::vector<unsigned char> coverageOf(const FT_Bitmap& bitmap, bool mono, int w, int h) {
  // Always returns w * h bytes, zero where the bitmap is missing or smaller, so each glyph's
  // coverage has the size that buildAtlas indexes.
  std::vector<unsigned char> alpha(static_cast<size_t>(w) * h, 0);
  if (!bitmap.buffer) return alpha;
  const int rows = std::min(static_cast<int>(bitmap.rows), h);
  const int cols = std::min(static_cast<int>(bitmap.width), w);
  const int pitch = std::abs(bitmap.pitch);
  for (int j = 0; j < rows; ++j) {
    // A negative pitch stores the rows bottom-up, so row j is read from the far end; the absolute
    // pitch is the stride in both cases.
    const int sourceRow = bitmap.pitch >= 0 ? j : static_cast<int>(bitmap.rows) - 1 - j;
    const unsigned char* row = bitmap.buffer + static_cast<size_t>(sourceRow) * pitch;
    unsigned char* out = &alpha[static_cast<size_t>(j) * w];
    // Mono bitmaps pack 8 pixels per byte, most significant bit first: k = 10 reads byte 1 with
    // mask 0x80 >> 2 = 0x20, and a set bit becomes full coverage 255.
    for (int k = 0; k < cols; ++k) out[k] = mono ? ((row[k >> 3] & (0x80 >> (k & 7))) ? 255 : 0) : row[k];
  }
  return alpha;
}
}  // namespace

// A resolution of 0 makes loadFont ask FreeType for the size in pixels directly.
ofxFreeType2::ofxFreeType2()
    : loaded(false),
      fullCharacterSet(false),
      antialiased(true),
      characterCount(0),
      glyphs(nullptr),
      atlasTexture(0),
      resolution(0),
      fontSize(0),
      lineHeight(0),
      makeContours(false) {}

// Frees GL and glyph memory only after a completed load, since loadFont's failure paths release
// their own.
ofxFreeType2::~ofxFreeType2() {
  if (loaded) releaseGlyphs();
  charOutlines.clear();
}

// Leaves atlasTexture at 0 and glyphs null, so a repeated call deletes nothing twice; it needs a
// current GL context to delete the texture.
void ofxFreeType2::releaseGlyphs() {
  if (atlasTexture) glDeleteTextures(1, &atlasTexture);
  atlasTexture = 0;
  delete[] glyphs;
  glyphs = nullptr;
  cells.clear();
}

bool ofxFreeType2::buildAtlas(const std::vector<std::vector<unsigned char>>& coverage) {
  // Shelves of glyphs, each glyph with an empty texel on every side: linear filtering at a glyph's edge then
  // blends with nothing, as it did with a texture of its own.
  long area = 0;
  // area counts each glyph with one extra texel of gutter in each direction, and its square root
  // seeds the atlas width.
  int widest = 0;
  for (int i = 0; i < characterCount; ++i) {
    const int w = static_cast<int>(glyphs[i].bitmapWidth), h = static_cast<int>(glyphs[i].bitmapHeight);
    area += static_cast<long>(w + 1) * (h + 1);
    widest = std::max(widest, w);
  }
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize <= 0) maxSize = 2048;
  // Example: 97 glyphs of about 10 x 14 give an area near 97 * 11 * 15 = 16005 and a square root
  // of about 126, so the width is ofNextPow2(127) = 128 unless some glyph is wider than 126.
  int atlasW = std::max(ofNextPow2(widest + 2), ofNextPow2(static_cast<int>(std::sqrt(static_cast<double>(area))) + 1));
  std::vector<int> xs(characterCount), ys(characterCount);
  int atlasH = 0;
  // Shelf packing: glyphs go left to right from (1, 1), and a new shelf starts one texel below the
  // tallest glyph of the last one when the next glyph would cross the right edge. The width
  // doubles until the power-of-two height it needs is no more than the width, or until it reaches
  // the GL maximum.
  for (;;) {
    int x = 1, y = 1, shelf = 0;
    for (int i = 0; i < characterCount; ++i) {
      const int w = static_cast<int>(glyphs[i].bitmapWidth), h = static_cast<int>(glyphs[i].bitmapHeight);
      if (x + w + 1 > atlasW) {
        x = 1;
        y += shelf + 1;
        shelf = 0;
      }
      xs[i] = x;
      ys[i] = y;
      x += w + 1;
      shelf = std::max(shelf, h);
    }
    atlasH = ofNextPow2(y + shelf + 1);
    if (atlasH <= atlasW || atlasW >= maxSize) break;
    atlasW *= 2;
  }
  // A side over GL_MAX_TEXTURE_SIZE fails the whole load; maxSize falls back to 2048 when the
  // query returns nothing.
  if (atlasW > maxSize || atlasH > maxSize) return false;

  // Two bytes per texel: the luminance is 255 everywhere and the alpha is the coverage, with every
  // gutter texel fully transparent.
  std::vector<unsigned char> texels(static_cast<size_t>(atlasW) * atlasH * 2, 0);
  for (size_t t = 0; t < texels.size(); t += 2) texels[t] = 255;
  cells.assign(characterCount, atlasCell{0, 0, 0, 0});
  for (int i = 0; i < characterCount; ++i) {
    const int w = static_cast<int>(glyphs[i].bitmapWidth), h = static_cast<int>(glyphs[i].bitmapHeight);
    for (int j = 0; j < h; ++j)
      for (int k = 0; k < w; ++k)
        texels[(static_cast<size_t>(ys[i] + j) * atlasW + xs[i] + k) * 2 + 1] =
            coverage[i][static_cast<size_t>(j) * w + k];
    // Powers of two: the coordinates are exact, so each pixel samples its texel's centre as before.
    cells[i] = atlasCell{static_cast<float>(xs[i]) / atlasW, static_cast<float>(ys[i]) / atlasH,
                         static_cast<float>(xs[i] + w) / atlasW, static_cast<float>(ys[i] + h) / atlasH};
  }
  // Non-antialiased fonts sample the nearest texel, so their 1-bit edges stay hard.
  const GLint filter = antialiased ? GL_LINEAR : GL_NEAREST;
  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With GL_MODULATE, the white luminance times the current colour gives the text that colour, and
  // the coverage becomes its alpha.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, atlasW, atlasH, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
               texels.data());
  return true;
}

// Defaults to antialiased glyphs, the 97-code set and no contours.
void ofxFreeType2::loadFont(std::string path, int size) { loadFont(path, size, true, false, false); }

void ofxFreeType2::loadFont(std::string path, int size, bool antialiased_, bool fullCharacterSet_, bool makeContours_) {
  antialiased = antialiased_;
  fullCharacterSet = fullCharacterSet_;
  makeContours = makeContours_;
  fontSize = size;
  // Each load resets the line height to the size, so a setLineHeight made before the load does not
  // survive it.
  lineHeight = size;
  // The earlier font is released and loaded cleared first, so a failing reload leaves no usable
  // font rather than the old one.
  if (loaded) releaseGlyphs();
  loaded = false;
  charOutlines.clear();  // outlines of an earlier face must not outlive it

  // The library and face live only for this call; every return after they exist frees them.
  FT_Library library;
  if (FT_Init_FreeType(&library)) {
    ofLog(OF_LOG_ERROR, "Freetype Error: Unable to Initialize Library");
    return;
  }
  FT_Face face;
  FT_Error error = FT_New_Face(library, ofToDataPath(path).c_str(), 0, &face);
  if (error) {
    ofLog(OF_LOG_ERROR, error == FT_Err_Unknown_File_Format ? "Freetype Error: Unknown Format"
                                                            : "Freetype Error: Couldn't open font.");
    FT_Done_FreeType(library);
    return;
  }
  // With a resolution, size is taken as pixels at that dpi and converted to 26.6 points: size 24
  // at 144 dpi gives 24 * 0.5 * 64 = 768, which is 12 pt.
  if (resolution == 0)
    error = FT_Set_Pixel_Sizes(face, size, size);
  else
    error =
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * (72.0f / resolution) * 64), resolution, resolution);
  if (error) {
    ofLog(OF_LOG_ERROR, "Freetype Error: Couldn't set font size. Font may be fixed width?");
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return;
  }

  // 97 glyphs cover codes 31 to 127, and 225 cover codes 31 to 255.
  characterCount = fullCharacterSet ? 225 : 97;
  glyphs = new glyphInfo[characterCount];
  std::vector<std::vector<unsigned char>> coverage(characterCount);
  if (makeContours) charOutlines.assign(characterCount, ofTTCharacter());

  // Antialiased glyphs are auto-hinted with 8-bit coverage; otherwise FreeType renders 1-bit
  // monochrome bitmaps.
  const FT_Int32 flags =
      antialiased ? (FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) : (FT_LOAD_RENDER | FT_LOAD_MONOCHROME);
  for (int i = 0; i < characterCount; ++i) {
    const FT_ULong code = static_cast<FT_ULong>(FIRST_CODE + i);
    // The outline is taken hinted as the bitmap is, before rendering replaces the slot's image.
    if (makeContours && FT_Load_Char(face, code, flags & ~FT_LOAD_RENDER) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
      charOutlines[i] = outlineOf(face->glyph->outline);
    // One glyph that fails to load fails the whole font.
    if (FT_Load_Char(face, code, flags)) {
      ofLog(OF_LOG_ERROR, "Freetype Error: Couldn't load glyph.");
      releaseGlyphs();
      FT_Done_Face(face);
      FT_Done_FreeType(library);
      return;
    }
    FT_GlyphSlot slot = face->glyph;
    // The box stays zero when FT_Get_Glyph fails, which makes that glyph's extents and size 0.
    FT_BBox box{0, 0, 0, 0};
    // Taking the glyph moves the slot's rendered bitmap into the copy, so the texels are read from the copy.
    FT_Glyph copy = nullptr;
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (FT_Get_Glyph(slot, &copy) == 0) {
      // The unscaled box is in 26.6 units, which toPixels floors to whole pixels.
      FT_Glyph_Get_CBox(copy, FT_GLYPH_BBOX_UNSCALED, &box);
      if (copy->format == FT_GLYPH_FORMAT_BITMAP) bitmap = &reinterpret_cast<FT_BitmapGlyph>(copy)->bitmap;
    }
    glyphInfo& g = glyphs[i];
    const long top = toPixels(box.yMax), bottom = toPixels(box.yMin);
    const long left = toPixels(box.xMin), right = toPixels(box.xMax);
    g.code = static_cast<int>(code);
    g.height = static_cast<float>(top - bottom);
    g.width = static_cast<float>(right - left);
    // The left extent is the rendered bitmap's offset from the pen, not box.xMin.
    g.leftExtent = static_cast<float>(slot->bitmap_left);
    g.topExtent = static_cast<float>(top);
    g.bottomExtent = static_cast<float>(bottom);
    g.advance = static_cast<float>(toPixels(slot->metrics.horiAdvance));
    // The bitmap size comes from the slot metrics, floored; the coverage is cut or zero-padded to
    // it.
    g.bitmapWidth = static_cast<float>(toPixels(slot->metrics.width));
    g.bitmapHeight = static_cast<float>(toPixels(slot->metrics.height));
    // Describes a power-of-two texture one texel larger than the bitmap: a glyph 13 px wide gives
    // texW 16 and texRight 0.8125. Drawing uses the atlas cells instead.
    const int texW = std::max(2, ofNextPow2(static_cast<int>(g.bitmapWidth) + 1));
    const int texH = std::max(2, ofNextPow2(static_cast<int>(g.bitmapHeight) + 1));
    g.texRight = g.bitmapWidth / texW;
    g.texBottom = g.bitmapHeight / texH;

    // The max(0, ...) keeps a negative floored size from producing a negative buffer size.
    coverage[i] = coverageOf(*bitmap, !antialiased, std::max(0, static_cast<int>(g.bitmapWidth)),
                             std::max(0, static_cast<int>(g.bitmapHeight)));
    if (copy) FT_Done_Glyph(copy);
  }
  // The face and library are freed before the atlas is built, because packing needs only the
  // gathered coverage.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // On failure, loaded stays false and the glyphs are released.
  if (!buildAtlas(coverage)) {
    ofLog(OF_LOG_ERROR, "Freetype Error: Couldn't fit the glyphs into one texture; load the font at a smaller size.");
    releaseGlyphs();
    return;
  }
  loaded = true;
}

// Only takes effect at the next loadFont.
void ofxFreeType2::setResolution(int dpi) { resolution = dpi; }

int ofxFreeType2::getLineHeight() { return lineHeight; }

// The height is truncated toward zero.
void ofxFreeType2::setLineHeight(float height) { lineHeight = static_cast<int>(height); }

// Example: 'A' (65) gives 34; code 30 gives -1, and 200 gives -1 unless the full set is loaded.
int ofxFreeType2::glyphIndex(unsigned char c) const {
  const int index = static_cast<int>(c) - FIRST_CODE;
  return index >= 0 && index < characterCount ? index : -1;
}

// Reads glyphs without checking loaded, so its callers check that first.
float ofxFreeType2::advanceOf(unsigned char c) const {
  const int index = glyphIndex(c);
  return glyphs[index >= 0 ? index : SPACE_INDEX].advance;
}

void ofxFreeType2::drawString(std::string text, int x, int y) {
  if (!loaded) {
    ofLog(OF_LOG_ERROR, NOT_ALLOCATED);
    return;
  }
  // The blend enable and function are saved here and restored at the end; GL_TEXTURE_2D is left
  // disabled on return whatever it was before.
  const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
  GLint blendSrc = GL_ONE, blendDst = GL_ZERO;
  glGetIntegerv(GL_BLEND_SRC, &blendSrc);
  glGetIntegerv(GL_BLEND_DST, &blendDst);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_TEXTURE_2D);
  ofFill();

  quadVertices.clear();
  quadCoords.clear();
  float penX = static_cast<float>(x);
  // y is the top of the first line, so the baseline starts lower by that line's tallest top
  // extent.
  float penY = static_cast<float>(y + getMaxCharHeight(text, true));
  const bool single = text.size() == 1;
  bool lineStart = true;
  for (unsigned char c : text) {
    if (c == '\n') {
      penX = static_cast<float>(x);
      penY += lineHeight;
      lineStart = true;
      continue;
    }
    const int index = glyphIndex(c);
    const glyphInfo& g = glyphs[index >= 0 ? index : SPACE_INDEX];
    // At a line start (unless the string is one byte) the bearing is not added, so the glyph's ink
    // begins at x and the rest of the line shifts left by that bearing: bearing 2 with advance 10
    // puts the next pen at x + 8.
    if (!lineStart || single) penX += g.leftExtent;
    // A byte without a glyph adds no quad but still moves the pen like a space.
    if (index >= 0) addGlyphQuad(index, penX, penY);
    penX += g.advance - g.leftExtent;
    lineStart = false;
  }
  // The whole string at once: triangles are blended in the order given, so overlapping glyphs look as before.
  glNormal3f(0, 0, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  // Skips the draw when no glyph produced a quad or when the atlas is no longer a texture.
  if (!quadVertices.empty() && glIsTexture(atlasTexture)) {
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glVertexPointer(2, GL_FLOAT, 0, quadVertices.data());
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, quadCoords.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quadVertices.size() / 2));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }

  glDisable(GL_TEXTURE_2D);
  if (!blendWasOn) glDisable(GL_BLEND);
  glBlendFunc(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst));
}

// Draws one glyph with the current origin at the left end of its baseline. It binds the atlas but
// leaves texturing and blending to the caller's state.
void ofxFreeType2::drawChar(int index) {
  if (!loaded || index < 0 || index >= characterCount) return;
  if (!glIsTexture(atlasTexture)) return;
  const glyphInfo& g = glyphs[index];
  const atlasCell& c = cells[index];
  // Truncated to whole pixels in the same way as addGlyphQuad.
  const GLfloat W = static_cast<GLfloat>(static_cast<int>(g.bitmapWidth));
  const GLfloat H = static_cast<GLfloat>(static_cast<int>(g.bitmapHeight));
  const GLfloat vertices[8] = {0, 0, 0, H, W, H, W, 0};
  const GLfloat coords[8] = {c.left, c.top, c.left, c.bottom, c.right, c.bottom, c.right, c.top};
  ofPushMatrix();
  ofTranslate(0, -g.topExtent);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glNormal3f(0, 0, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, 0, coords);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  ofPopMatrix();
}

// A glyph with zero width or height adds no vertices.
void ofxFreeType2::addGlyphQuad(int index, float penX, float penY) {
  const glyphInfo& g = glyphs[index];
  const int w = static_cast<int>(g.bitmapWidth), h = static_cast<int>(g.bitmapHeight);
  if (w <= 0 || h <= 0) return;  // a blank glyph covers nothing
  const atlasCell& c = cells[index];
  // drawChar's quad, placed at the pen by its coordinates instead of by the matrix; split as its fan was.
  const float left = penX, top = penY - g.topExtent, right = left + w, bottom = top + h;
  // Two triangles, (left, top)-(left, bottom)-(right, bottom) and (left, top)-(right,
  // bottom)-(right, top). Vertices and coords grow in step, 12 floats each per glyph, so the
  // draw's vertex count is size / 2.
  quadVertices.insert(quadVertices.end(),
                      {left, top, left, bottom, right, bottom, left, top, right, bottom, right, top});
  quadCoords.insert(quadCoords.end(), {c.left, c.top, c.left, c.bottom, c.right, c.bottom, c.left, c.top, c.right,
                                       c.bottom, c.right, c.top});
}

// Looks only at the first line. Both top and bottom start at 0: 'Ag' with a top of 17 and a bottom
// of -5 gives 17 when topOnly and 22 otherwise, and an empty string gives 0.
int ofxFreeType2::getMaxCharHeight(std::string text, bool topOnly) {
  if (!loaded) return 0;
  float top = 0, bottom = 0;
  for (unsigned char c : text) {
    if (c == '\n') break;
    const int index = glyphIndex(c);
    const glyphInfo& g = glyphs[index >= 0 ? index : SPACE_INDEX];
    top = std::max(top, g.topExtent);
    bottom = std::min(bottom, g.bottomExtent);
  }
  return static_cast<int>(topOnly ? top : top - bottom);
}

ofRectangle ofxFreeType2::getStringBoundingBox(std::string text, float x, float y) {
  if (!loaded) return ofRectangle(x, y, 0, 0);
  // The first line's ink height, plus lineHeight for each newline.
  float height = static_cast<float>(getMaxCharHeight(text, false));
  float width = 0, lineWidth = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      height += lineHeight;
      lineWidth = 0;
      continue;
    }
    // The width is the widest line's summed advances.
    lineWidth += advanceOf(c);
    width = std::max(width, lineWidth);
  }
  return ofRectangle(x, y, width, height);
}

int ofxFreeType2::getStringWidth(std::string text) { return static_cast<int>(getStringBoundingBox(text, 0, 0).width); }

float ofxFreeType2::getAdvance(unsigned char c) const { return loaded ? advanceOf(c) : 0; }

// Uses getAdvance, so a font that did not load gives every byte 0 and all of text fits any width
// of 0 or more.
size_t ofxFreeType2::getFittingLength(const std::string& text, float width, const std::string& suffix) const {
  return fittingLength(text, width, suffix, [this](unsigned char c) { return getAdvance(c); });
}

size_t ofxFreeType2::fittingLength(const std::string& text, float width, const std::string& suffix,
                                   const advanceFunction& advance) {
  // Summed in getStringBoundingBox's order, so that the whole pixels come out the same.
  std::vector<float> suffixAdvances;
  // The suffix's advances are looked up once, not once per tested prefix.
  for (unsigned char c : suffix) suffixAdvances.push_back(c == '\n' ? 0 : advance(c));
  // Truncates as getStringWidth's int cast does: a sum of 100.6 counts as 100 and fits a width of
  // 100.
  const auto within = [width](float w) { return static_cast<float>(static_cast<int>(w)) <= width; };
  // Continues the current line with the suffix; a newline in the suffix restarts the line at 0.
  const auto widthWithSuffix = [&](float widest, float line) {
    for (size_t k = 0; k < suffix.size(); ++k) {
      line = suffix[k] == '\n' ? 0 : line + suffixAdvances[k];
      widest = std::max(widest, line);
    }
    return widest;
  };
  float widest = 0, line = 0;
  size_t fit = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      line = 0;
    } else {
      line += advance(c);
      widest = std::max(widest, line);
    }
    // The widest line only grows: no longer start can fit once this one alone is too wide.
    if (!within(widest)) break;
    // Example: width 30, 10 per byte and a suffix "..." of 3 each: two bytes give 20 + 9 = 29 and
    // fit, three give 39 and do not, and at the fourth byte the prefix alone (40) is too wide, so
    // the result is 2.
    if (within(widthWithSuffix(widest, line))) fit = i + 1;
  }
  return fit;
}

int ofxFreeType2::getStringHeight(std::string text) {
  return static_cast<int>(getStringBoundingBox(text, 0, 0).height);
}

// The wrapped line count times lineHeight, not the ink height.
int ofxFreeType2::getStringHeight(std::string text, int width) {
  return lineHeight * static_cast<int>(getTextAreaLines(text, width).size());
}

// Greedy word wrap with truncated integer advances. line always holds text[lineBegin..i), so a
// break at the line's last space drops that space and restarts the scan just after it. With no
// space, the line breaks before the byte; a byte too wide for an empty line gets a line of its
// own, so the loop always advances. Example at width 35, 10 per byte: "ab cd" gives "ab" and "cd".
std::vector<std::string> ofxFreeType2::getTextAreaLines(std::string text, int width) {
  std::vector<std::string> lines;
  if (!loaded) return lines;
  std::string line;
  size_t lineBegin = 0;  // where the current line starts in the text
  size_t i = 0;
  int running = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      running = 0;
      // A newline ends the line even when it is empty, so blank lines stay.
      lineBegin = ++i;
      continue;
    }
    const int w = running + static_cast<int>(advanceOf(c));
    if (w <= width) {
      line += static_cast<char>(c);
      running = w;
      ++i;
      continue;
    }
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) {
      lines.push_back(line.substr(0, space));
      i = lineBegin + space + 1;
    } else if (line.empty()) {
      lines.push_back(std::string(1, static_cast<char>(c)));
      ++i;
    } else {
      lines.push_back(line);
    }
    line.clear();
    lineBegin = i;
    running = 0;
  }
  // A text that ends with a newline adds no empty last line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ofxFreeType2::drawTextArea(std::string text, int x, int y, int w, int h, ofTextAlignment alignment, bool clip,
                                bool asShapes) {
  if (!loaded) {
    ofLog(OF_LOG_ERROR, NOT_ALLOCATED);
    return;
  }
  if (asShapes && !makeContours) {
    ofLog(OF_LOG_ERROR, NO_CONTOURS);
    return;
  }
  const std::vector<std::string> lines = getTextAreaLines(text, w);
  auto draw = [&](const std::string& s, int dx, int dy) {
    if (asShapes)
      drawStringAsShapes(s, static_cast<float>(dx), static_cast<float>(dy));
    else
      drawString(s, dx, dy);
  };
  // With clip, line i is drawn only if its bottom, (i + 1) * lineHeight, lies within h, and
  // drawing stops at the first line that does not.
  auto fits = [&](size_t i) { return !clip || static_cast<int>(i + 1) * lineHeight <= h; };
  switch (alignment) {
    case OF_TEXT_ALIGN_CENTER: {
      // Centred and right-aligned lines are each drawn apart, placed by their own getStringWidth.
      const int centre = x + w / 2;
      for (size_t i = 0; i < lines.size() && fits(i); ++i)
        draw(lines[i], centre - getStringWidth(lines[i]) / 2, y + static_cast<int>(i) * lineHeight);
      break;
    }
    case OF_TEXT_ALIGN_RIGHT:
      for (size_t i = 0; i < lines.size() && fits(i); ++i)
        draw(lines[i], x + w - getStringWidth(lines[i]), y + static_cast<int>(i) * lineHeight);
      break;
    // Left-aligned lines are joined with newlines and drawn as one string, which steps each line
    // down by lineHeight from x.
    case OF_TEXT_ALIGN_LEFT: {
      std::string joined;
      for (size_t i = 0; i < lines.size() && fits(i); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
      }
      draw(joined, x, y);
      break;
    }
    // Any other alignment draws nothing.
    default: break;
  }
}

void ofxFreeType2::drawTextAreaAsShapes(std::string text, int x, int y, int w, int h, ofTextAlignment alignment,
                                        bool clip) {
  drawTextArea(text, x, y, w, h, alignment, clip, true);
}

void ofxFreeType2::drawStringAsShapes(std::string text, float x, float y) {
  if (!loaded) {
    ofLog(OF_LOG_ERROR, formatted("Error : font not allocated -- line %d in %s", __LINE__, __FILE__));
    return;
  }
  if (!makeContours) {
    ofLog(OF_LOG_ERROR, NO_CONTOURS);
    return;
  }
  float penX = x;
  // The baseline starts below y exactly as in drawString.
  float penY = y + getMaxCharHeight(text, true);
  for (unsigned char c : text) {
    if (c == '\n') {
      penX = x;
      penY += lineHeight;
      continue;
    }
    const int index = glyphIndex(c);
    if (index >= 0) {
      ofPushMatrix();
      // The outlines are in pixels with y down from the baseline, so translating to the pen places
      // them directly.
      ofTranslate(penX, penY);
      ofFill();
      drawCharAsShape(index);
      ofPopMatrix();
    }
    // The pen moves by the whole advance, since the outlines already carry their own bearing.
    penX += advanceOf(c);
  }
}

void ofxFreeType2::drawCharAsShape(int index) {
  // An index out of range is logged with the character code it would stand for.
  if (index >= characterCount || index < 0) {
    ofLog(OF_LOG_ERROR,
          formatted("Error : char (%i) not allocated -- line %d in %s", index + FIRST_CODE, __LINE__, __FILE__));
    return;
  }
  // charOutlines is empty when the font was loaded without contours, so nothing is drawn.
  if (!loaded || index >= static_cast<int>(charOutlines.size())) return;  // no contours for this load
  ofPushMatrix();
  ofBeginShape();
  // A break after every contour, the last included, has the kit fill the glyph even-odd, holes open.
  for (const ofTTContour& contour : charOutlines[index].contours) {
    for (const ofVec3f& p : contour.pts) ofVertex(p.x, p.y);
    ofNextContour(true);
  }
  // Closes the last contour of the shape.
  ofEndShape(true);
  ofPopMatrix();
}
