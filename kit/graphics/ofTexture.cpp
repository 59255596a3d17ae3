/*
 * Wraps one GL texture: allocate creates it at the image's size or, where padsToPowerOfTwo says
 * so, at the next powers of two, and records both sizes in texData; loadData uploads pixels,
 * reallocating when they no longer fit, and fills any padding; draw and the coordinate helpers use
 * tex_t and tex_u so only the image part is sampled. The GL name lives in a shared Handle, so
 * copies share it and the last one released deletes it. Whether to pad is settled once, after a
 * context first answers, unless forcePowerOfTwo overrides it.
 */
#include "ofTexture.h"

#include <cstring>
#include <string>
#include <vector>

#include "ofLog.h"

// Owns the GL name; its destructor runs when the last ofTexture holding the shared_ptr lets go.
struct ofTexture::Handle {
  GLuint id = 0;
  ~Handle() {
    if (id) glDeleteTextures(1, &id);
  }
};

namespace {
bool gForcePowerOfTwo = false;
// -1 unknown, 0 no, 1 yes; stays -1 until glGetString returns a version, so a call made before a
// context exists doesn't settle the answer.
int gDriverHasNpot = -1;  // unknown until a context answers

// Smallest power of two not below v: 300 gives 512, 512 stays 512, and 0 or 1 gives 1.
int nextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

bool driverHasNpot() {
  if (gDriverHasNpot >= 0) return gDriverHasNpot == 1;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) return false;  // no context yet: pad, and ask again next time
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  std::string extensions = ext ? ext : "";
  bool npot = extensions.find("GL_ARB_texture_non_power_of_two") != std::string::npos ||
              extensions.find("GL_OES_texture_npot") != std::string::npos;
  // Desktop GL 2.0 made the extension core; an ES context names itself in the version string.
  if (!npot && std::strncmp(version, "OpenGL ES", 9) != 0 && version[0] >= '2' && version[0] <= '9') npot = true;
  gDriverHasNpot = npot ? 1 : 0;
  return npot;
}

// Bytes per pixel of the upload formats this class accepts; 0 marks any other, which allocate and
// loadData reject with a log.
int bytesPerPixel(int glDataType) {
  switch (glDataType) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_LUMINANCE:
    case GL_ALPHA: return 1;
    default: return 0;
  }
}
}  // namespace

ofTexture::ofTexture() = default;
ofTexture::ofTexture(const ofTexture& other) = default;
ofTexture& ofTexture::operator=(const ofTexture& other) = default;
ofTexture::~ofTexture() = default;

void ofTexture::forcePowerOfTwo(bool force) { gForcePowerOfTwo = force; }

bool ofTexture::padsToPowerOfTwo() { return gForcePowerOfTwo || !driverHasNpot(); }

void ofTexture::allocate(int w, int h, int internalGlDataType) { allocate(w, h, internalGlDataType, false); }

// clear runs first, so a rejected size or format leaves the texture unallocated rather than
// keeping the old one.
void ofTexture::allocate(int w, int h, int internalGlDataType, bool) {
  clear();
  if (w <= 0 || h <= 0) return;
  int bpp = bytesPerPixel(internalGlDataType);
  if (bpp == 0) {
    ofLog(OF_LOG_ERROR, "ofTexture: unsupported pixel format " + std::to_string(internalGlDataType) +
                            "; use GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA or GL_LUMINANCE");
    return;
  }
  bool pad = padsToPowerOfTwo();
  int texW = pad ? nextPow2(w) : w;
  int texH = pad ? nextPow2(h) : h;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // A 600 px image padded to 1024 fits a limit of 1024, but 1100 px (2048 padded) is refused; a
  // limit left at 0 skips the check.
  if (maxSize > 0 && (texW > maxSize || texH > maxSize)) {
    ofLog(OF_LOG_ERROR, "ofTexture: " + std::to_string(texW) + "x" + std::to_string(texH) +
                            " exceeds the driver's texture limit of " + std::to_string(maxSize) +
                            "; use a smaller image");
    return;
  }

  auto fresh = std::make_shared<Handle>();
  glGenTextures(1, &fresh->id);
  glBindTexture(GL_TEXTURE_2D, fresh->id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // ES 1.x wants the internal format to equal the upload format.
  glTexImage2D(GL_TEXTURE_2D, 0, internalGlDataType, texW, texH, 0, internalGlDataType, GL_UNSIGNED_BYTE, nullptr);
  // Leaves no texture bound, as unbind does after drawing.
  glBindTexture(GL_TEXTURE_2D, 0);

  handle = fresh;
  texData.textureID = fresh->id;
  texData.textureTarget = GL_TEXTURE_2D;
  texData.glTypeInternal = internalGlDataType;
  texData.width = static_cast<float>(w);
  texData.height = static_cast<float>(h);
  texData.tex_w = static_cast<float>(texW);
  texData.tex_h = static_cast<float>(texH);
  // Example: 300 x 200 padded to 512 x 256 gives tex_t 0.586 and tex_u 0.781, the coordinates of
  // the image's right and bottom edges.
  texData.tex_t = texData.width / texData.tex_w;
  texData.tex_u = texData.height / texData.tex_h;
  texData.bAllocated = true;
}

void ofTexture::loadData(const unsigned char* data, int w, int h, int glDataType) {
  if (!data || w <= 0 || h <= 0) return;
  int bpp = bytesPerPixel(glDataType);
  if (bpp == 0) {
    ofLog(OF_LOG_ERROR, "ofTexture: unsupported pixel format " + std::to_string(glDataType) +
                            "; use GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA or GL_LUMINANCE");
    return;
  }
  // The texture is reused while the new pixels fit and keep the format; a larger image or another
  // format allocates afresh.
  if (!texData.bAllocated || w > texData.tex_w || h > texData.tex_h || glDataType != texData.glTypeInternal)
    allocate(w, h, glDataType);
  // allocate may have refused the size or the format.
  if (!texData.bAllocated) return;

  int texW = static_cast<int>(texData.tex_w);
  int texH = static_cast<int>(texData.tex_h);
  const unsigned char* upload = data;
  std::vector<unsigned char> padded;
  // Padding is needed whenever the upload is smaller than the texture, from power-of-two rounding
  // or from a smaller image loaded into a texture allocated for a larger one.
  if (texW != w || texH != h) {
    // Repeat the last column and row into the padding, so that filtering at the image's edge sees the edge.
    size_t rowBytes = static_cast<size_t>(texW) * bpp;
    padded.resize(rowBytes * texH);
    for (int y = 0; y < texH; ++y) {
      // Rows past the image's last row copy that last row; the inner loop copies the last pixel of
      // each row across the columns past it.
      const unsigned char* src = data + static_cast<size_t>(y < h ? y : h - 1) * w * bpp;
      unsigned char* dst = padded.data() + rowBytes * y;
      std::memcpy(dst, src, static_cast<size_t>(w) * bpp);
      for (int x = w; x < texW; ++x) std::memcpy(dst + static_cast<size_t>(x) * bpp, src + (w - 1) * bpp, bpp);
    }
    upload = padded.data();
  }
  // Rows of 3-byte RGB at odd widths aren't multiples of four bytes; an alignment of 1 reads them
  // packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texData.textureID);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texW, texH, glDataType, GL_UNSIGNED_BYTE, upload);
  glBindTexture(GL_TEXTURE_2D, 0);

  // tex_w and tex_h stay those of the allocation; only the image size and the edge coordinates
  // follow the new pixels.
  texData.width = static_cast<float>(w);
  texData.height = static_cast<float>(h);
  texData.tex_t = texData.width / texData.tex_w;
  texData.tex_u = texData.height / texData.tex_h;
}

void ofTexture::clear() {
  handle.reset();
  texData = ofTextureData();
}

bool ofTexture::bAllocated() const { return texData.bAllocated; }

void ofTexture::draw(float x, float y) { draw(x, y, texData.width, texData.height); }

void ofTexture::draw(const ofPoint& p) { draw(p.x, p.y); }

void ofTexture::draw(const ofRectangle& r) { draw(r.x, r.y, r.width, r.height); }

void ofTexture::draw(float x, float y, float w, float h) {
  if (!texData.bAllocated) return;
  // A percent anchor scales with the drawn size: 0.5, 0.5 on a 100 x 60 draw shifts the image by
  // 50 and 30, putting its centre on (x, y).
  float ax = anchorIsPct ? anchorPct.x * w : anchor.x;
  float ay = anchorIsPct ? anchorPct.y * h : anchor.y;
  float x0 = x - ax, y0 = y - ay, x1 = x0 + w, y1 = y0 + h;
  // Strip order top-left, top-right, bottom-left, bottom-right; t = 0 is the first row uploaded,
  // the image's top row.
  const GLfloat vertices[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
  const GLfloat coords[8] = {0, 0, texData.tex_t, 0, 0, texData.tex_u, texData.tex_t, texData.tex_u};
  bind();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, coords);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  unbind();
}

float ofTexture::getHeight() { return texData.height; }
float ofTexture::getWidth() { return texData.width; }

void ofTexture::setAnchorPercent(float xPct, float yPct) {
  anchorPct.set(xPct, yPct);
  anchorIsPct = true;
}

void ofTexture::setAnchorPoint(float x, float y) {
  anchor.set(x, y);
  anchorIsPct = false;
}

void ofTexture::resetAnchor() {
  anchor.set(0, 0);
  anchorPct.set(0, 0);
  anchorIsPct = false;
}

ofPoint ofTexture::getCoordFromPoint(float xPos, float yPos) const {
  if (!texData.bAllocated) return ofPoint(0, 0);
  // Divides by the texture's size, not the image's: pixel 150 of a 300 px image in a 512 texture
  // is 0.293.
  return ofPoint(xPos / texData.tex_w, yPos / texData.tex_h);
}

ofPoint ofTexture::getCoordFromPercent(float xPct, float yPct) const {
  if (!texData.bAllocated) return ofPoint(0, 0);
  // Scales the image's edge coordinates, so 1.0 is the image's right or bottom edge even in a
  // padded texture.
  return ofPoint(texData.tex_t * xPct, texData.tex_u * yPct);
}

void ofTexture::bind() {
  // An unallocated texture binds nothing and leaves texturing as it was.
  if (!texData.bAllocated) return;
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texData.textureID);
  // The texels are multiplied by the current colour: that is how white layers take a team colour.
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void ofTexture::unbind() {
  if (!texData.bAllocated) return;
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
}
