// The kit's GL texture: one 2D texture of the OpenGL ES 1.x subset, drawn as a textured quad in the current colour.
// Where the driver lacks non-power-of-two textures the pixels sit in the top-left corner of a padded texture.
#pragma once
#include <memory>

#include "ofGLES.h"
#include "ofPoint.h"
#include "ofRectangle.h"

struct ofTextureData {
  GLuint textureID = 0;
  GLenum textureTarget = GL_TEXTURE_2D;
  GLint glTypeInternal = GL_RGBA;
  float width = 0, height = 0;  // the image's size in pixels
  float tex_w = 0, tex_h = 0;   // the allocated texture's size (padded where needed)
  float tex_t = 0, tex_u = 0;   // texture coordinates of the image's right and bottom edges
  bool bAllocated = false;
};

class ofTexture {
 public:
  ofTexture();
  // Copies share the GL texture; the last one released deletes it.
  ofTexture(const ofTexture& other);
  ofTexture& operator=(const ofTexture& other);
  virtual ~ofTexture();

  // Natural size at (x, y), or stretched over the rectangle; nothing while unallocated.
  virtual void draw(float x, float y);
  virtual void draw(float x, float y, float w, float h);
  virtual void draw(const ofPoint& p);
  virtual void draw(const ofRectangle& r);
  virtual float getHeight();
  virtual float getWidth();
  // The anchor is the point of the image that lands on the drawing position.
  virtual void setAnchorPercent(float xPct, float yPct);
  virtual void setAnchorPoint(float x, float y);
  virtual void resetAnchor();
  // Releases any earlier texture first; a size of 0 leaves the texture unallocated.
  virtual void allocate(int w, int h, int internalGlDataType);
  // The rectangle-texture extension is outside the subset: the flag is accepted and ignored.
  virtual void allocate(int w, int h, int internalGlDataType, bool bUseARBExtention);

  // Uploads w x h pixels (rows top-down) of GL_RGBA, GL_RGB, GL_LUMINANCE or GL_LUMINANCE_ALPHA.
  void loadData(const unsigned char* data, int w, int h, int glDataType);
  void clear();
  bool bAllocated() const;

  // Texture coordinates of an image pixel position, valid for padded textures too; (0, 0) while unallocated.
  ofPoint getCoordFromPoint(float xPos, float yPos) const;
  ofPoint getCoordFromPercent(float xPct, float yPct) const;
  void bind();
  void unbind();

  const ofTextureData& getTextureData() const { return texData; }

  // Makes every later allocation pad to powers of two, as on a driver without the extension.
  static void forcePowerOfTwo(bool force);
  // Whether allocations pad on this driver (after forcePowerOfTwo); needs a current GL context.
  static bool padsToPowerOfTwo();

 protected:
  ofTextureData texData;

 private:
  struct Handle;
  std::shared_ptr<Handle> handle;
  ofPoint anchor;
  bool anchorIsPct = false;
  ofPoint anchorPct;
};
