// One font face at one pixel size: glyphs rasterised once into one GL texture, then drawn (a string in one draw
// call), measured, wrapped and aligned in rectangles. Bytes without a glyph draw nothing and advance like a space.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ofRectangle.h"
#include "ofTTCharacter.h"

enum ofTextAlignment { OF_TEXT_ALIGN_LEFT = 0, OF_TEXT_ALIGN_CENTER = 1, OF_TEXT_ALIGN_RIGHT = 2 };

// Metrics of one rasterised glyph, in whole pixels.
struct glyphInfo {
  int code;
  float height;
  float width;
  float leftExtent;
  float topExtent;
  float bottomExtent;
  float advance;
  float bitmapWidth;
  float bitmapHeight;
  // As a texture of the glyph's own would have them; drawing reads the glyph's cell in the atlas.
  float texRight;
  float texBottom;
};

class ofxFreeType2 {
 public:
  // A byte's advance in pixels, as a string's width adds them.
  using advanceFunction = std::function<float(unsigned char)>;

  ofxFreeType2();
  ~ofxFreeType2();
  // Owns GL textures: not copyable.
  ofxFreeType2(const ofxFreeType2&) = delete;
  ofxFreeType2& operator=(const ofxFreeType2&) = delete;

  void loadFont(std::string path, int size, bool antialiased, bool fullCharacterSet, bool makeContours);
  void loadFont(std::string path, int size);
  void setResolution(int dpi);

  int getLineHeight();
  void setLineHeight(float height);

  // y is the top of the first line's tallest glyph.
  void drawString(std::string text, int x, int y);
  void drawChar(int index);
  int getMaxCharHeight(std::string text, bool topOnly);
  ofRectangle getStringBoundingBox(std::string text, float x, float y);
  int getStringWidth(std::string text);
  // 0 for every byte of a font that did not load, as its widths are.
  float getAdvance(unsigned char c) const;
  // The longest start of text that, with suffix after it, getStringWidth keeps within width.
  size_t getFittingLength(const std::string& text, float width, const std::string& suffix = "") const;
  // The same for any advances. Reads text only until the start alone is too wide, so that a long text costs what
  // fits, not its length; 0 when no start fits.
  static size_t fittingLength(const std::string& text, float width, const std::string& suffix,
                              const advanceFunction& advance);
  int getStringHeight(std::string text);
  int getStringHeight(std::string text, int width);
  std::vector<std::string> getTextAreaLines(std::string text, int width);
  void drawTextArea(std::string text, int x, int y, int w, int h, ofTextAlignment alignment, bool clip, bool asShapes);
  void drawTextAreaAsShapes(std::string text, int x, int y, int w, int h, ofTextAlignment alignment, bool clip);
  void drawStringAsShapes(std::string text, float x, float y);
  void drawCharAsShape(int index);

 protected:
  bool loaded;
  bool fullCharacterSet;
  bool antialiased;
  int characterCount;
  glyphInfo* glyphs;
  // Every glyph in one texture, so that a string is one bind and one draw.
  unsigned int atlasTexture;
  // A glyph's texture coordinates in the atlas.
  struct atlasCell {
    float left, top, right, bottom;
  };
  std::vector<atlasCell> cells;
  int resolution;
  int fontSize;
  int lineHeight;
  bool makeContours;
  std::vector<ofTTCharacter> charOutlines;

  // The glyph of a byte, or -1 for a byte outside the rasterised range.
  int glyphIndex(unsigned char c) const;
  // Advance of a byte: its glyph's, or the space's for a byte without one.
  float advanceOf(unsigned char c) const;
  void releaseGlyphs();
  // Packs the glyphs' coverage into the atlas and uploads it; false when it would exceed the GL's texture size.
  bool buildAtlas(const std::vector<std::vector<unsigned char>>& coverage);
  // Appends drawChar's quad at the pen, as two triangles, to the string's arrays.
  void addGlyphQuad(int index, float penX, float penY);
  // Reused from string to string: drawing allocates nothing once the longest string has been seen.
  std::vector<float> quadVertices;
  std::vector<float> quadCoords;
};
