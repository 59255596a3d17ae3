// Image textures drawn into a real GL frame: natural size, stretched, tinted, a window addressed in image
// pixels, release and reload; each on a driver with and without non-power-of-two textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlWindow.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofxKolmoImageTexture.h"

namespace {
// 5x3: not a power of two either way, so the padded path pads both axes.
const int W = 5, H = 3;

// Each channel varies with x or y, so every texel has its own colour: pixel (2,1) is (100, 110,
// 140).
Rgba8 sourcePixel(int x, int y) { return {40 * x + 20, 80 * y + 30, 200 - 30 * x, 255}; }

std::string samplePng(const std::string& dir) {
  // Rows go top-down as RGBA bytes, the layout writePng takes.
  std::vector<uint8_t> px;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      Rgba8 c = sourcePixel(x, y);
      px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
    }
  std::string path = dir + "/sample.png";
  GlWindow::writePng(path, W, H, 4, px);
  return path;
}

std::string whitePng(const std::string& dir, int w, int h, uint8_t alpha) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
  // Every byte starts at 255, then each fourth byte (index 3, 7, 11, ...) becomes alpha.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = alpha;
  // The alpha is in the file name so images that differ only in alpha don't overwrite each other.
  std::string path = dir + "/white" + std::to_string(alpha) + ".png";
  GlWindow::writePng(path, w, h, 4, px);
  return path;
}

::testing::AssertionResult sameColour(Rgba8 got, Rgba8 want, int tolerance = 1) {
  // Only red, green and blue are compared; alpha is ignored.
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

// The parameter forces power-of-two textures when true, so every test runs once on each texture
// path.
class ImageTexture : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    GlWindow::open();
    ofTexture::forcePowerOfTwo(GetParam());
    dir = GlWindow::freshTempDir();
    GlWindow::clearBlended(0, 0, 0);
  }
  // Restores the unforced setting so it does not carry into later suites.
  void TearDown() override { ofTexture::forcePowerOfTwo(false); }
  std::string dir;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Driver, ImageTexture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("PaddedToPowerOfTwo") : std::string("NonPowerOfTwo");
                         });

TEST_P(ImageTexture, RemembersTheImageSizeAndPadsOnlyWhereNeeded) {
  ofxKolmoImageTexture t;
  EXPECT_EQ(t.width, 0);
  t.loadImage(samplePng(dir));
  EXPECT_EQ(t.width, W);
  EXPECT_EQ(t.height, H);
  EXPECT_EQ(t.getWidth(), W);
  EXPECT_EQ(t.getHeight(), H);
  const ofTextureData& d = t.getTextureData();
  // Forced, 5 rounds up to 8 and 3 to 4; unforced, the exact size is checked only when the driver
  // does not pad by itself.
  if (GetParam()) {
    EXPECT_EQ(d.tex_w, 8);
    EXPECT_EQ(d.tex_h, 4);
  } else if (!ofTexture::padsToPowerOfTwo()) {
    EXPECT_EQ(d.tex_w, W);
    EXPECT_EQ(d.tex_h, H);
  }
}

TEST_P(ImageTexture, DrawsAtNaturalSizePixelForPixel) {
  ofxKolmoImageTexture t;
  t.loadImage(samplePng(dir));
  t.draw(100, 200);
  // The loops run one pixel past every edge, so a drawing shifted or grown by a pixel fails where
  // the black ring should be.
  for (int y = -1; y <= H; ++y)
    for (int x = -1; x <= W; ++x) {
      SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y));
      bool inside = x >= 0 && y >= 0 && x < W && y < H;
      EXPECT_TRUE(sameColour(GlWindow::pixel(100 + x, 200 + y), inside ? sourcePixel(x, y) : Rgba8{0, 0, 0, 255}));
    }
}

TEST_P(ImageTexture, StretchesOverTheRectangleAndStopsAtItsEdges) {
  ofxKolmoImageTexture t;
  t.loadImage(samplePng(dir));
  const int scale = 20;
  // A 100x60 rectangle: each texel covers a 20x20 block, read at its centre 10 px in.
  t.draw(300, 100, W * scale, H * scale);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      SCOPED_TRACE("texel " + std::to_string(x) + "," + std::to_string(y));
      // The middle of each stretched texel is that texel's colour, however the driver padded.
      EXPECT_TRUE(
          sameColour(GlWindow::pixel(300 + x * scale + scale / 2, 100 + y * scale + scale / 2), sourcePixel(x, y), 2));
    }
  // The image's last column and row reach the rectangle's edge: nothing of the padding bleeds in.
  EXPECT_TRUE(sameColour(GlWindow::pixel(300 + W * scale - 1, 100 + H * scale - 1), sourcePixel(W - 1, H - 1), 2));
  // The first pixel right of the rectangle (x 400) and the first below it (y 160) must be exact
  // black.
  EXPECT_TRUE(sameColour(GlWindow::pixel(300 + W * scale, 100 + 10), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(sameColour(GlWindow::pixel(300 + 10, 100 + H * scale), {0, 0, 0, 255}, 0));
}

TEST_P(ImageTexture, WhiteLayersTakeTheCurrentColourAndTheirAlpha) {
  ofxKolmoImageTexture opaque, half;
  opaque.loadImage(whitePng(dir, 6, 6, 255));
  half.loadImage(whitePng(dir, 6, 6, 128));
  // A blue ground, so partial alpha shows as a mix with blue.
  GlWindow::clearBlended(0, 0, 255);
  // For the half-alpha case, texture alpha 128 with colour alpha 255 gives about a half: red is
  // 255 x 128 / 255 = 128, and the blue ground keeps 255 x 127 / 255 = 127.
  struct Case {
    ofxKolmoImageTexture* t;
    int r, g, b, a;
    Rgba8 want;
  } cases[] = {
      {&opaque, 200, 100, 50, 255, {200, 100, 50, 255}},
      {&opaque, 255, 255, 255, 255, {255, 255, 255, 255}},
      {&opaque, 255, 255, 255, 50, {50, 50, 255, 255}},  // the highlight pass: white at alpha 50 over blue
      {&half, 255, 0, 0, 255, {128, 0, 127, 255}},
  };
  int x = 10;
  for (const Case& c : cases) {
    // The current colour tints the white texels, and its alpha multiplies the texture's own alpha.
    ofSetColor(c.r, c.g, c.b, c.a);
    c.t->draw(x, 10, 40, 40);
    EXPECT_TRUE(sameColour(GlWindow::pixel(x + 20, 30), c.want, 2))
        << "colour " << c.r << "," << c.g << "," << c.b << "," << c.a;
    // Each case gets its own 40x40 square 50 px further right, read at its centre (x + 20, 30).
    x += 50;
  }
  ofSetColor(255, 255, 255, 255);
}

TEST_P(ImageTexture, CoordinatesFromPointsAddressImagePixels) {
  // The map draws a window of its image through these coordinates: pixels (1,1) to (4,3) onto a 33x22 quad.
  ofxKolmoImageTexture t;
  t.loadImage(samplePng(dir));
  // Whatever padding the driver used, these coordinates address image pixels (1,1) and (4,3).
  ofPoint a = t.getCoordFromPoint(1, 1), b = t.getCoordFromPoint(4, 3);
  // A 33x22 quad at (500,500): three texels across and two down, 11 px each.
  const GLfloat quad[8] = {500, 500, 533, 500, 533, 522, 500, 522};
  const GLfloat coords[8] = {a.x, a.y, b.x, a.y, b.x, b.y, a.x, b.y};
  // Raw client arrays, so only the returned coordinates decide what is sampled.
  t.bind();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, quad);
  glTexCoordPointer(2, GL_FLOAT, 0, coords);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  t.unbind();
  // 3x2 texels at 11 px each, so that a pixel centre meets each texel centre: (1,1) top left, (3,2) bottom right.
  EXPECT_TRUE(sameColour(GlWindow::pixel(505, 505), sourcePixel(1, 1), 2));
  // Pixel 527 is 27.5 into the quad, the centre of its third column (image x 3), and 516 is 16.5
  // down, the centre of its second row (image y 2).
  EXPECT_TRUE(sameColour(GlWindow::pixel(527, 516), sourcePixel(3, 2), 2));
  // x 533 is the first pixel right of the quad.
  EXPECT_TRUE(sameColour(GlWindow::pixel(533, 510), {0, 0, 0, 255}, 0));
  // Percent (1,1) must land on pixel (W,H), the image's far corner, not on the padded texture's
  // corner.
  ofPoint edge = t.getCoordFromPercent(1, 1);
  EXPECT_FLOAT_EQ(edge.x, t.getCoordFromPoint(W, H).x);
  EXPECT_FLOAT_EQ(edge.y, t.getCoordFromPoint(W, H).y);
}

TEST_P(ImageTexture, ClearReleasesTheTextureButKeepsTheRememberedSize) {
  ofxKolmoImageTexture t;
  t.loadImage(samplePng(dir));
  t.clear();
  EXPECT_FALSE(t.bAllocated());
  EXPECT_EQ(t.width, W);
  EXPECT_EQ(t.height, H);
  // getWidth follows the released texture and gives 0, while width keeps the loaded image's size.
  EXPECT_EQ(t.getWidth(), 0);
  // Both draw forms on a cleared texture must leave the frame black.
  t.draw(10, 10);
  t.draw(10, 10, 50, 50);
  EXPECT_TRUE(sameColour(GlWindow::pixel(12, 12), {0, 0, 0, 255}, 0));
  ofPoint c = t.getCoordFromPoint(100, 100);  // no division by the missing size
  // Without a texture, coordinates come back as (0,0).
  EXPECT_EQ(c.x, 0);
  EXPECT_EQ(c.y, 0);
  t.loadImage(samplePng(dir));
  t.draw(10, 10);
  EXPECT_TRUE(sameColour(GlWindow::pixel(10, 10), sourcePixel(0, 0)));
}

TEST_P(ImageTexture, AFailedLoadLeavesAnEmptyTextureThatDrawsNothing) {
  ofxKolmoImageTexture t;
  t.loadImage(samplePng(dir));  // the earlier picture must go as well
  std::vector<std::string> errors;
  // Only error-level messages are kept, so the test can require exactly one for the failed load.
  ofSetLogSink([&](ofLogLevel level, const std::string& m) {
    if (level >= OF_LOG_ERROR) errors.push_back(m);
  });
  t.loadImage(dir + "/no-such-file.png");
  // Unset before any assertion can return, so the sink never outlives the captured vector.
  ofSetLogSink(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Couldn't load image from " + dir + "/no-such-file.png");
  // Unlike clear, a failed load also zeroes the remembered size.
  EXPECT_EQ(t.width, 0);
  EXPECT_EQ(t.height, 0);
  EXPECT_FALSE(t.bAllocated());
  t.draw(10, 10);
  t.draw(10, 10, 100, 100);
  EXPECT_TRUE(sameColour(GlWindow::pixel(12, 12), {0, 0, 0, 255}, 0));
}

TEST_P(ImageTexture, ReloadingReplacesThePictureAndItsSize) {
  ofxKolmoImageTexture t;
  // A larger 40x30 white image goes first, so any leftover of it would show white beyond the new
  // 5x3 one.
  t.loadImage(whitePng(dir, 40, 30, 255));
  t.loadImage(samplePng(dir));
  EXPECT_EQ(t.width, W);
  EXPECT_EQ(t.height, H);
  t.draw(10, 10);
  EXPECT_TRUE(sameColour(GlWindow::pixel(10, 10), sourcePixel(0, 0)));
  // x 17 is two pixels right of the 5-px image but inside where the old 40-px picture drew.
  EXPECT_TRUE(sameColour(GlWindow::pixel(10 + W + 2, 10), {0, 0, 0, 255}, 0));
}

TEST_P(ImageTexture, CopiesShareTheTextureUntilTheLastOneGoes) {
  // Views keep textures by value and copy them; a copy going out of scope must not delete the GL texture.
  ofxKolmoImageTexture t;
  t.loadImage(samplePng(dir));
  {
    ofxKolmoImageTexture copy = t;
    // Clearing this copy must leave the original's texture usable.
    copy.clear();
  }
  { ofxKolmoImageTexture copy(t); }
  t.draw(10, 10);
  // Pixel (12,11) is image pixel (2,1), so the original still draws after both copies are gone.
  EXPECT_TRUE(sameColour(GlWindow::pixel(12, 11), sourcePixel(2, 1)));
}

TEST_P(ImageTexture, AnchorMovesTheImageOverTheDrawingPoint) {
  ofxKolmoImageTexture t;
  t.loadImage(whitePng(dir, 20, 20, 255));
  // Half of 20x20 moves the top-left corner to (190,190): pixel 191 is inside, and x 211 is past
  // the last column at 209.
  t.setAnchorPercent(0.5, 0.5);
  t.draw(200, 200);
  EXPECT_TRUE(sameColour(GlWindow::pixel(191, 191), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(sameColour(GlWindow::pixel(211, 200), {0, 0, 0, 255}, 0));
  // After the reset the corner is back at (200,200): 191 lies outside and 219, the last pixel,
  // inside.
  t.resetAnchor();
  GlWindow::clearBlended(0, 0, 0);
  t.draw(200, 200);
  EXPECT_TRUE(sameColour(GlWindow::pixel(191, 191), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(sameColour(GlWindow::pixel(219, 219), {255, 255, 255, 255}, 0));
}
