// The text renderer with the shipped faces: metrics the layouts rely on, wrapping, drawing positions, clipping,
// bytes without a glyph, fonts that failed to load, and outline text.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fontManager.h"
#include "ofGLES.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "ofxFreeType2.h"
#include "GlWindow.h"

namespace {
using lines = std::vector<std::string>;

// Opens the renderer's protected tables to the tests.
struct probe : ofxFreeType2 {
  // The renderer's tables start at byte 31, so each accessor subtracts 31; every call in these
  // tests passes a printable character, which keeps the index inside the table.
  bool isLoaded() const { return loaded; }
  // The number of entries in the glyph table: 97 for the default set and 225 for the full set, as
  // the tests below expect.
  int count() const { return characterCount; }
  const glyphInfo& glyph(unsigned char c) const { return glyphs[c - 31]; }
  const ofTTCharacter& outline(unsigned char c) const { return charOutlines[c - 31]; }
};

// Collects the kit's log lines while alive.
struct logCapture {
  // Only messages logged at error level are kept; other levels pass through unrecorded.
  std::vector<std::string> lines;
  logCapture() {
    // The sink captures this object, so a capture must not outlive the scope that made it; the
    // destructor below removes the sink again.
    ofSetLogSink([this](ofLogLevel level, const std::string& m) {
      if (level == OF_LOG_ERROR) lines.push_back(m);
    });
  }
  ~logCapture() { ofSetLogSink(nullptr); }
  // Matches by prefix, because some messages end in detail such as a line number after "-- line ".
  bool has(const std::string& prefix) const {
    for (auto& l : lines)
      if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
};

// A frame is blank when GlWindow::ink, asked at level 0, finds no box at all.
bool blank(const std::vector<unsigned char>& frame) { return GlWindow::ink(frame, 0).empty(); }

class textRenderer : public ::testing::Test {
 protected:
  // The three fonts are loaded once for the whole suite and shared by every test; the arguments
  // after the size are antialiasing, the full character set and making contours, as the later
  // tests show by switching them.
  static void SetUpTestSuite() {
    GlWindow::open();
    medium21 = new probe;
    medium21->loadFont(fontManager::MEDIUM_FACE, 21, true, false, false);
    bold36 = new probe;
    bold36->loadFont(fontManager::BOLD_FACE, 36, true, false, false);
    display155 = new probe;
    display155->loadFont(fontManager::DISPLAY_FACE, 155, true, false, false);
  }
  void SetUp() override {
    // Checked per test rather than in the suite setup, so a missing font fails each test plainly
    // instead of crashing on a null table.
    ASSERT_TRUE(medium21->isLoaded() && bold36->isLoaded() && display155->isLoaded())
        << "the shipped fonts under bin/data/fonts must load";
    // Each test starts from a cleared frame, so frame reads see only what that test drew.
    GlWindow::clear();
  }
  void TearDown() override {
    // On failure the frame is saved as a picture named after the test, to show what was drawn.
    if (HasFailure()) GlWindow::savePng(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  static probe* medium21;
  static probe* bold36;
  static probe* display155;
};
// Static so the suite setup can fill them before any test runs; they are never deleted.
probe* textRenderer::medium21 = nullptr;
probe* textRenderer::bold36 = nullptr;
probe* textRenderer::display155 = nullptr;

// Height is the ink of the last line plus one line height per newline: the two-line message is 18
// + 21, "\n" is 21 and "\n\n" is 42; spaces have width but no ink height.
TEST_F(textRenderer, measuresTheScreenTextsAsTheLayoutsExpect) {
  struct row {
    probe* font;
    std::string text;
    int width, height;
  };
  const std::vector<row> rows = {
      {medium21, "VIEW TEAM", 103, 14},
      {medium21, "Loading...", 91, 18},
      {medium21, "RETRY", 58, 14},
      {medium21, "Zephlin requires an active internet connection.\n Please check your connection and try again.", 419,
       18 + 21},
      {bold36, "DIAMONDBACKS", 268, 23},
      {bold36, "YANKEES", 153, 23},
      {display155, "W", 166, 111},
      {medium21, "", 0, 0},
      {medium21, "   ", 15, 0},
      {medium21, "\n", 0, 21},
      {medium21, "\n\n", 0, 42},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("\"" + r.text + "\"");
    EXPECT_EQ(r.font->getStringWidth(r.text), r.width);
    EXPECT_EQ(r.font->getStringHeight(r.text), r.height);
    // The bounding box keeps the origin it is given, whatever the text, including the empty
    // string.
    const ofRectangle box = r.font->getStringBoundingBox(r.text, 7, 9);
    EXPECT_EQ(box.x, 7);
    EXPECT_EQ(box.y, 9);
  }
  // Each line height equals the pixel size the font was loaded with.
  EXPECT_EQ(medium21->getLineHeight(), 21);
  EXPECT_EQ(bold36->getLineHeight(), 36);
  EXPECT_EQ(display155->getLineHeight(), 155);
}

// Width is the sum of advances: 'I' has a positive left extent yet measures exactly its advance,
// "AV" is the two widths added with no kerning, and several lines take the widest.
TEST_F(textRenderer, widthAddsAdvancesWithoutLeftExtentsAndTakesTheWidestLine) {
  ASSERT_GT(medium21->glyph('I').leftExtent, 0);
  EXPECT_EQ(medium21->getStringWidth("I"), medium21->glyph('I').advance);
  EXPECT_EQ(medium21->getStringWidth("AV"), medium21->getStringWidth("A") + medium21->getStringWidth("V"));
  EXPECT_EQ(medium21->getStringWidth("ab\nabcd\nabc"), medium21->getStringWidth("abcd"));
}

// With true the result is the tallest top extent; with false the descent below the baseline (a
// negative bottom extent) is added, so "Hg" gives capTop - descent.
TEST_F(textRenderer, maxCharHeightReadsOnlyTheFirstLine) {
  const int capTop = static_cast<int>(medium21->glyph('H').topExtent);
  const int xTop = static_cast<int>(medium21->glyph('x').topExtent);
  const int descent = static_cast<int>(medium21->glyph('g').bottomExtent);
  ASSERT_LT(xTop, capTop);
  ASSERT_LT(descent, 0);
  EXPECT_EQ(medium21->getMaxCharHeight("x\nH", true), xTop);
  EXPECT_EQ(medium21->getMaxCharHeight("Hg", true), capTop);
  EXPECT_EQ(medium21->getMaxCharHeight("Hg", false), capTop - descent);
  // The first line of "\nH" is empty, so the H on the second line is never read and the result is
  // 0.
  EXPECT_EQ(medium21->getMaxCharHeight("\nH", false), 0);
}

// Each row pairs a text and an area width with the lines expected; a break at a space drops that
// space, as "ab cd ef" cut at the width of "ab cd " yields "ab cd" and "ef".
TEST_F(textRenderer, wrapsAtTheLastSpaceAndBreaksLongWords) {
  probe& f = *medium21;
  const int space = f.getStringWidth(" ");
  struct row {
    std::string text;
    int width;
    lines expected;
  };
  const std::vector<row> rows = {
      {"", 100, {}},
      {"\n\n", 100, {"", ""}},
      {"ab\n\ncd", 500, {"ab", "", "cd"}},
      {"ab cd", f.getStringWidth("ab cd"), {"ab cd"}},  // exactly as wide as the area still fits
      {"ab cd", f.getStringWidth("ab cd") - 1, {"ab", "cd"}},
      {"ab cd ef", f.getStringWidth("ab cd "), {"ab cd", "ef"}},
      {"abcdef", f.getStringWidth("abc"), {"abc", "def"}},  // no space: broken between characters
      {"W", f.getStringWidth("W") - 1, {"W"}},              // a glyph wider than the area is a line of its own
      {"WW", 1, {"W", "W"}},
      {"   ", 500, {"   "}},
      {"   ", 2 * space - 1, {"", "", " "}},  // only spaces: each cut drops the space it cuts at
      {"Loading...", 1024, {"Loading..."}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("\"" + r.text + "\" in " + std::to_string(r.width));
    EXPECT_EQ(f.getTextAreaLines(r.text, r.width), r.expected);
    // Wrapped height counts whole line heights, 21 per line, unlike the unwrapped height above,
    // which uses the ink of the last line.
    EXPECT_EQ(f.getStringHeight(r.text, r.width), 21 * static_cast<int>(r.expected.size()));
  }
}

// Each row is checked against a brute force: every start length n is tried with the suffix
// appended, and the largest n that fits is expected, even when a shorter one did not fit.
TEST_F(textRenderer, aFittingStartIsTheLongestThatGetStringWidthKeepsWithinTheWidth) {
  struct row {
    probe* font;
    std::string text, suffix;
  };
  // After a line break a longer start can fit again when the first line was the wide one.
  const std::vector<row> rows = {
      {medium21, "VIEW TEAM", ""},
      {medium21, "Encarnacion-Strand", "."},
      {bold36, "DIAMONDBACKS", "..."},
      {medium21, "abcd\nab", "."},
      {medium21, "ab\nabcd\nabc", "."},
      {medium21, "caf\xc3\xa9 x", "."},
      {medium21, "wide\nw", "\nWWWWW"},
      {medium21, "", "."},
      {medium21, "   ", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE("\"" + r.text + "\" + \"" + r.suffix + "\"");
    probe& f = *r.font;
    // Widths run from -1 in half-pixel steps, so negative widths, where not even the suffix alone
    // fits and 0 is expected, and fractional widths are covered.
    for (float width = -1; width <= f.getStringWidth(r.text + r.suffix) + 2; width += 0.5f) {
      size_t expected = 0;
      // For the row with the two-byte character the brute force may end a start between its bytes,
      // and getFittingLength must agree.
      for (size_t n = 0; n <= r.text.size(); ++n)
        if (f.getStringWidth(r.text.substr(0, n) + r.suffix) <= width) expected = n;
      EXPECT_EQ(f.getFittingLength(r.text, width, r.suffix), expected) << "width " << width;
    }
  }
}

// Uses the static fittingLength with a counting advance function, to show it stops reading
// characters once the start is too wide, on a text of about 5000 characters.
TEST(textFitting, readsTheTextOnlyUntilItsStartIsTooWide) {
  const auto advance = [](unsigned char c) { return c == 'i' ? 3.5f : 9.25f; };
  size_t reads = 0;
  const auto counted = [&](unsigned char c) {
    ++reads;
    return advance(c);
  };
  std::string text;
  while (text.size() < 5000) text += "Willie";
  // The text repeats "Willie": 9.25 + 3.5 + 9.25 + 9.25 + 3.5 + 9.25 = 44 per word, so two words
  // are 88 and the next W makes 97.25, over 94; twelve characters fit alone.
  const size_t alone = ofxFreeType2::fittingLength(text, 94, "", advance);
  ASSERT_GT(alone, 5u);
  for (const std::string suffix : {"", ".", "..."}) {
    SCOPED_TRACE("\"" + suffix + "\"");
    reads = 0;
    const size_t fit = ofxFreeType2::fittingLength(text, 94, suffix, counted);
    // At most one character past the fit plus the suffix's characters may be read, so the 5000
    // characters are never all measured.
    EXPECT_LE(reads, alone + 1 + suffix.size());
    // Only the first 40 characters can matter, so fitting them must give the same answer as
    // fitting the whole text.
    EXPECT_EQ(fit, ofxFreeType2::fittingLength(text.substr(0, 40), 94, suffix, advance));
  }
}

// The whole pixels getStringBoundingBox gives a text measured with these advances: the widest line, truncated.
int wholePixelWidth(const std::string& s, const ofxFreeType2::advanceFunction& advance) {
  // The running line width restarts at each newline and the widest line is kept; the float is
  // truncated, so with advances of 0.4 nine characters add to 3.6 and measure 3.
  float widest = 0, line = 0;
  for (unsigned char c : s) {
    line = c == '\n' ? 0 : line + advance(c);
    widest = std::max(widest, line);
  }
  return static_cast<int>(widest);
}

// Checks fittingLength against wholePixelWidth by brute force for advances that are not whole
// pixels, at every quarter pixel from -1 to two past the full width.
TEST(textFitting, fractionalAdvancesFitByTheWholePixelsOfTheBoxAtEveryWidth) {
  // The shipped faces advance by whole pixels, where rounding changes nothing; these do not. A start whose
  // advances add up to 13.5 is 13 pixels wide, and fits in 13.
  struct row {
    const char* what;
    ofxFreeType2::advanceFunction advance;
  };
  const std::vector<row> advances = {
      {"3.5 and 9.25", [](unsigned char c) { return c == 'i' || c == '.' ? 3.5f : 9.25f; }},
      {"6.75", [](unsigned char) { return 6.75f; }},
      {"0.4", [](unsigned char) { return 0.4f; }},
  };
  struct text {
    std::string text, suffix;
  };
  const std::vector<text> texts = {{"Encarnacion-Strand", ""}, {"Encarnacion-Strand", "."}, {"Willie", "..."},
                                   {"abcd\nab", "."},          {"ab\nabcd\nabc", "."},      {"wide\nw", "\nWWW"}};
  for (const row& a : advances) {
    for (const text& t : texts) {
      SCOPED_TRACE(std::string(a.what) + ": \"" + t.text + "\" + \"" + t.suffix + "\"");
      const int whole = wholePixelWidth(t.text + t.suffix, a.advance);
      for (float width = -1; width <= whole + 2; width += 0.25f) {
        size_t expected = 0;
        for (size_t n = 0; n <= t.text.size(); ++n)
          if (wholePixelWidth(t.text.substr(0, n) + t.suffix, a.advance) <= width) expected = n;
        // ASSERT ends the test at the first width that disagrees rather than reporting every
        // following width.
        ASSERT_EQ(ofxFreeType2::fittingLength(t.text, width, t.suffix, a.advance), expected) << "width " << width;
      }
    }
  }
}

// Tab, carriage return, control bytes and high bytes have no glyph in the default set, and each
// measures exactly like a space in width and height.
TEST_F(textRenderer, bytesWithoutAGlyphMeasureAndWrapLikeSpaces) {
  probe& f = *medium21;
  for (const std::string b : {"\t", "\r", "\x01", "\x1e", "\x80", "\xa0", "\xff"}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(b[0])));
    EXPECT_EQ(f.getStringWidth("a" + b + "b"), f.getStringWidth("a b"));
    EXPECT_EQ(f.getStringHeight("a" + b + "b"), f.getStringHeight("a b"));
    // At exactly the width of "ab cd" the text with the byte in place of the space stays one line,
    // so the byte is no wider than a space.
    EXPECT_EQ(f.getTextAreaLines("ab" + b + "cd", f.getStringWidth("ab cd")), lines{"ab" + b + "cd"});
  }
  // A UTF-8 character is two bytes without glyphs.
  EXPECT_EQ(f.getStringWidth("caf\xc3\xa9"), f.getStringWidth("caf  "));
}

TEST_F(textRenderer, bytesWithoutAGlyphDrawNothingWhereASpaceWouldBe) {
  // The reference frame draws a plain space and the two-byte character between "b" and "z".
  medium21->drawString("a b\xc3\xa9z", 100, 100);
  const auto withSpaces = GlWindow::frame();
  for (const std::string gap : {"\t \r\x01", "\x80\xa0\xc3\xa9"}) {
    GlWindow::clear();
    // The gap's first byte replaces the space and its last two bytes replace the two-byte
    // character; the byte at index 1 is not used, so "\t \r\x01" gives "a\tb\r\x01z".
    medium21->drawString("a" + gap.substr(0, 1) + "b" + gap.substr(2, 2) + "z", 100, 100);
    EXPECT_EQ(GlWindow::frame(), withSpaces);
  }
  // Every byte value at once, from a downloaded document say, draws without touching memory it must not.
  std::string all;
  // Every value from 0 to 255, the newline and the zero byte included, goes into one string, which
  // std::string holds without cutting at the zero.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  GlWindow::clear();
  medium21->drawString(all, 0, 300);
  medium21->drawTextArea(all, 0, 400, 300, 300, OF_TEXT_ALIGN_CENTER, true, false);
  EXPECT_FALSE(blank(GlWindow::frame()));
  EXPECT_GT(medium21->getStringWidth(all), 0);
}

// The first line's ink reaches from y 200 down through the 14-pixel height measured for "VIEW
// TEAM", and the second hangs one line height, 21, lower.
TEST_F(textRenderer, drawStringHangsTheTextFromYAndStartsItFlushAtX) {
  medium21->drawString("VIEW TEAM\nRETRY", 100, 200);
  const auto frame = GlWindow::frame();
  const inkBox first = GlWindow::ink(frame, 40, 0, 0, 1024, 200 + 21);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.top, 200);
  EXPECT_EQ(first.bottom, 200 + 14 - 1);
  EXPECT_EQ(first.left, 100);
  // The ink ends before the measured width of 103, since the width counts the last glyph's full
  // advance.
  EXPECT_LT(first.right, 100 + 103);
  const inkBox second = GlWindow::ink(frame, 40, 0, 200 + 21, 1024, 100);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.top, 200 + 21);
  EXPECT_EQ(second.left, 100);
}

// "I" alone starts at 100 plus its left extent, while "II" starts flush at 100, as each row band
// of 60 pixels shows.
TEST_F(textRenderer, onlyASingleCharacterIsOffsetByItsLeftExtent) {
  const int extent = static_cast<int>(bold36->glyph('I').leftExtent);
  ASSERT_GT(extent, 0);
  bold36->drawString("I", 100, 100);
  bold36->drawString("II", 100, 200);
  const auto frame = GlWindow::frame();
  EXPECT_EQ(GlWindow::ink(frame, 40, 0, 90, 1024, 60).left, 100 + extent);
  EXPECT_EQ(GlWindow::ink(frame, 40, 0, 190, 1024, 60).left, 100);
}

// The pixels of a drawn glyph are FreeType's coverage of that glyph, grey or one-bit.
TEST_F(textRenderer, drawnGlyphsShowTheRasterisedCoverage) {
  // A separate FreeType face at the same 21-pixel size renders each glyph, to compare with what
  // the renderer drew.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, ofToDataPath(fontManager::MEDIUM_FACE).c_str(), 0, &face), 0);
  FT_Set_Pixel_Sizes(face, 21, 21);
  for (bool antialiased : {true, false}) {
    SCOPED_TRACE(antialiased ? "grey" : "one-bit");
    probe font;
    font.loadFont(fontManager::MEDIUM_FACE, 21, antialiased, false, false);
    // Grey rendering is compared against auto-hinted coverage, one-bit rendering against
    // monochrome bitmaps.
    const FT_Int32 flags = antialiased ? FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT : FT_LOAD_RENDER | FT_LOAD_MONOCHROME;
    for (char c : std::string("EgQ&")) {
      SCOPED_TRACE(std::string(1, c));
      GlWindow::clear();
      font.drawString(std::string(1, c), 50, 50);
      const auto frame = GlWindow::frame();
      ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(c), flags), 0);
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      const int x0 = 50 + face->glyph->bitmap_left;
      const int y0 = 50;  // the text's tallest glyph is this one
      int mismatches = 0;
      for (int j = 0; j < static_cast<int>(bitmap.rows); ++j)
        for (int k = 0; k < static_cast<int>(font.glyph(c).bitmapWidth); ++k) {
          const unsigned char* row = bitmap.buffer + j * bitmap.pitch;
          // A one-bit row packs eight pixels per byte with the first pixel in the high bit, so bit
          // (k & 7) of byte k >> 3 gives 255 when set and 0 when not; pixels may differ by at most
          // 3 levels.
          const int coverage = antialiased ? row[k] : ((row[k >> 3] & (0x80 >> (k & 7))) ? 255 : 0);
          if (std::abs(GlWindow::at(frame, x0 + k, y0 + j) - coverage) > 3) ++mismatches;
        }
      EXPECT_EQ(mismatches, 0);
      // Nothing may be drawn in the band above y 50, so the glyph hangs from the y it was drawn
      // at.
      EXPECT_TRUE(GlWindow::ink(frame, 0, 0, 0, 1024, y0).empty()) << "ink above the glyph's top";
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(textRenderer, textAreasCentreAndRightAlignEachLine) {
  // As the loading page draws it.
  medium21->drawTextArea("Loading...", 0, 400, 1024, 100, OF_TEXT_ALIGN_CENTER, true, false);
  inkBox box = GlWindow::ink(GlWindow::frame());
  EXPECT_EQ(box.top, 400);
  // Centred in 1024 pixels, the 91-pixel "Loading..." starts at 512 - 45 = 467, the half width
  // truncated.
  EXPECT_EQ(box.left, 512 - 91 / 2);

  GlWindow::clear();
  medium21->drawTextArea("RETRY", 100, 400, 300, 100, OF_TEXT_ALIGN_RIGHT, false, false);
  box = GlWindow::ink(GlWindow::frame());
  // Right-aligned in an area from 100 to 400, the 58-pixel "RETRY" starts at 400 - 58 = 342, its
  // ink ending within 3 pixels of the edge.
  EXPECT_EQ(box.left, 400 - 58);
  EXPECT_LT(box.right, 400);
  EXPECT_GE(box.right, 400 - 3);

  // Two lines, each centred on its own width and hung from its own top.
  GlWindow::clear();
  const std::string text = "VIEW TEAM RETRY";
  // At 110 pixels the 103-pixel "VIEW TEAM" fits, but adding " RETRY" does not, so the text wraps
  // into two lines.
  ASSERT_EQ(medium21->getTextAreaLines(text, 110), (lines{"VIEW TEAM", "RETRY"}));
  medium21->drawTextArea(text, 200, 100, 110, 100, OF_TEXT_ALIGN_CENTER, true, false);
  const auto frame = GlWindow::frame();
  const inkBox one = GlWindow::ink(frame, 40, 0, 100, 1024, 21);
  const inkBox two = GlWindow::ink(frame, 40, 0, 121, 1024, 21);
  // The area's centre is 200 + 110 / 2 = 255, so the first line starts at 255 - 51 = 204 and the
  // second at 255 - 29 = 226.
  EXPECT_EQ(one.left, 255 - 103 / 2);
  EXPECT_EQ(two.left, 255 - 58 / 2);
  EXPECT_EQ(two.top, 121);
}

TEST_F(textRenderer, clippedAreasDrawOnlyTheLinesThatFitWhole) {
  const std::string text = "AAA AAA AAA";
  // An area as wide as "AAA " holds one word per line, giving three lines.
  const int width = medium21->getStringWidth("AAA ");
  ASSERT_EQ(medium21->getTextAreaLines(text, width).size(), 3u);
  struct row {
    int h;
    bool clip;
    int linesDrawn;
  };
  // With clipping, an area holds only whole lines of 21 pixels: 20 holds none, 21 one, 62 two and
  // 63 three; without clipping, even a height of 0 draws all three.
  const std::vector<row> rows = {{20, true, 0}, {21, true, 1}, {62, true, 2}, {63, true, 3}, {0, false, 3}};
  for (ofTextAlignment alignment : {OF_TEXT_ALIGN_LEFT, OF_TEXT_ALIGN_CENTER, OF_TEXT_ALIGN_RIGHT}) {
    for (const row& r : rows) {
      SCOPED_TRACE("alignment " + std::to_string(alignment) + ", h " + std::to_string(r.h));
      GlWindow::clear();
      medium21->drawTextArea(text, 300, 100, width, r.h, alignment, r.clip, false);
      const auto frame = GlWindow::frame();
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(!GlWindow::ink(frame, 40, 0, 100 + 21 * i, 1024, 21).empty(), i < r.linesDrawn) << "line " << i;
    }
  }
  GlWindow::clear();
  medium21->drawTextArea(text, 300, 100, width, 300, static_cast<ofTextAlignment>(3), false, false);
  EXPECT_TRUE(blank(GlWindow::frame())) << "an unknown alignment draws nothing";
}

// Spaces and newlines alone draw nothing through either call; the frame is read once after all six
// draws.
TEST_F(textRenderer, emptyTextAndSpacesDrawNothing) {
  for (const std::string text : {"", "   ", "\n \n"}) {
    medium21->drawString(text, 100, 100);
    medium21->drawTextArea(text, 0, 200, 1024, 100, OF_TEXT_ALIGN_CENTER, true, false);
  }
  EXPECT_TRUE(blank(GlWindow::frame()));
}

// Whatever blending was on before drawString is on after it with the same function, while
// texturing is off afterwards even if it was on before.
TEST_F(textRenderer, drawStringRestoresBlendingAndLeavesTexturingOff) {
  struct row {
    bool blend, texture;
    GLenum src, dst;
  };
  for (const row& r : std::vector<row>{{false, false, GL_ONE, GL_ZERO},
                                       {true, true, GL_ONE, GL_ONE},
                                       {true, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}}) {
    r.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    r.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    glBlendFunc(r.src, r.dst);
    medium21->drawString("VIEW TEAM", 10, 10);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(glIsEnabled(GL_BLEND), r.blend ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
    EXPECT_EQ(static_cast<GLenum>(src), r.src);
    EXPECT_EQ(static_cast<GLenum>(dst), r.dst);
  }
  // Blending is switched off so the state set here does not carry into the tests that follow.
  glDisable(GL_BLEND);
}

TEST_F(textRenderer, textIsTintedByTheCurrentColour) {
  ofSetColor(255, 0, 0);
  bold36->drawString("I", 100, 100);
  std::vector<unsigned char> rgba(4);
  // glReadPixels counts rows from the bottom of the 768-pixel window, so 768 - 110 reads screen
  // row 110, ten rows into the 'I' drawn from y 100, two pixels right of its left edge.
  glReadPixels(100 + static_cast<int>(bold36->glyph('I').leftExtent) + 2, 768 - 110, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[1], 0);
  EXPECT_EQ(rgba[2], 0);
}

// The width of the sentence stays within 4 pixels of 419 at every resolution, so the pixel size
// given to loadFont is kept.
TEST_F(textRenderer, sizingByResolutionKeepsTheEmInPixels) {
  for (int dpi : {72, 96, 150}) {
    SCOPED_TRACE(dpi);
    probe font;
    font.setResolution(dpi);
    font.loadFont(fontManager::MEDIUM_FACE, 21, true, false, false);
    ASSERT_TRUE(font.isLoaded());
    EXPECT_NEAR(font.getStringWidth("Zephlin requires an active internet connection."), 419, 4);
  }
}

TEST_F(textRenderer, lineHeightCanBeSetAndSpacesTheLines) {
  probe font;
  font.loadFont(fontManager::MEDIUM_FACE, 21);
  font.setLineHeight(30.7f);
  // A line height of 30.7 is reported as 30, the fraction truncated.
  EXPECT_EQ(font.getLineHeight(), 30);
  EXPECT_EQ(font.getStringHeight("A\nB"), 14 + 30);
  // Wrapped at width 1 the text becomes three lines, so the height is 3 × 30.
  EXPECT_EQ(font.getStringHeight("A B", 1), 90);  // "A", " ", "B"
  font.drawString("A\nB", 100, 100);
  // The second line hangs at 100 + 30; the band searched starts at 120, below the first line's
  // ink.
  EXPECT_EQ(GlWindow::ink(GlWindow::frame(), 40, 0, 120, 1024, 100).top, 130);
  font.loadFont(fontManager::MEDIUM_FACE, 21);
  EXPECT_EQ(font.getLineHeight(), 21) << "loading sets the line height back to the size";
}

TEST_F(textRenderer, theFullSetAddsLatin1) {
  probe font;
  font.loadFont(fontManager::MEDIUM_FACE, 21, true, true, false);
  ASSERT_TRUE(font.isLoaded());
  // Indices from 31 through 127 give 97 entries, and through 255 give 225.
  EXPECT_EQ(font.count(), 225);
  EXPECT_EQ(medium21->count(), 97);
  EXPECT_GT(font.getStringWidth("caf\xe9"), font.getStringWidth("caf"));
  // In the full set this byte has a glyph of its own, so it no longer measures like a space.
  EXPECT_NE(font.getStringWidth("caf\xe9"), font.getStringWidth("caf "));
  font.drawString("\xe9", 100, 100);
  EXPECT_FALSE(blank(GlWindow::frame()));
}

// Fonts that never loaded measure nothing, draw nothing and say why.
TEST(textRendererFailures, aFontThatDidNotLoadMeasuresZeroAndDrawsNothing) {
  GlWindow::open();
  // A text file in the temporary directory stands in the place of a font, to make FreeType report
  // an unknown format.
  const std::string garbage = (std::filesystem::temp_directory_path() / "zephlin-not-a-font.ttf").string();
  {
    std::ofstream out(garbage);
    out << "this is not a font file, only text that pretends to be one\n";
  }
  struct row {
    const char* what;
    std::string path;  // empty: never loaded
    bool loadFirst;
    const char* logLine;
  };
  const std::vector<row> rows = {
      {"never loaded", "", false, nullptr},
      {"missing file", "fonts/no-such-font.ttf", false, "Freetype Error: Couldn't open font."},
      {"not a font", garbage, false, "Freetype Error: Unknown Format"},
      {"failed reload", "fonts/no-such-font.ttf", true, "Freetype Error: Couldn't open font."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    probe font;
    logCapture log;
    // The failed-reload row first loads a working face, so a later failed load must leave the font
    // unloaded too.
    if (r.loadFirst) font.loadFont(fontManager::MEDIUM_FACE, 21);
    if (!r.path.empty()) font.loadFont(r.path, 21);
    if (r.logLine) {
      EXPECT_TRUE(log.has(r.logLine));
    }
    EXPECT_FALSE(font.isLoaded());

    EXPECT_EQ(font.getStringWidth("VIEW TEAM"), 0);
    EXPECT_EQ(font.getStringHeight("VIEW TEAM"), 0);
    EXPECT_EQ(font.getStringHeight("VIEW\nTEAM"), 0);
    EXPECT_EQ(font.getStringHeight("VIEW TEAM", 10), 0);
    EXPECT_EQ(font.getMaxCharHeight("VIEW TEAM", false), 0);
    EXPECT_TRUE(font.getTextAreaLines("VIEW TEAM", 10).empty());
    // An unloaded font measures every start as 0, which is within 10 for each length, so the whole
    // text of 9 bytes is reported as fitting.
    EXPECT_EQ(font.getFittingLength("VIEW TEAM", 10, "."), 9u);

    GlWindow::clear();
    // The log is cleared before each draw call so each check sees only that call's messages.
    log.lines.clear();
    font.drawString("VIEW TEAM", 10, 10);
    EXPECT_TRUE(log.has("Error : font not allocated, please load font first!"));
    log.lines.clear();
    font.drawTextArea("VIEW TEAM", 0, 0, 500, 100, OF_TEXT_ALIGN_CENTER, true, false);
    EXPECT_TRUE(log.has("Error : font not allocated, please load font first!"));
    log.lines.clear();
    font.drawStringAsShapes("VIEW TEAM", 10, 10);
    EXPECT_TRUE(log.has("Error : font not allocated -- line "));
    font.drawChar(10);
    EXPECT_TRUE(blank(GlWindow::frame()));
  }
  // Reached even when an expectation fails, since the loop uses no ASSERT.
  std::remove(garbage.c_str());
}

class outlineText : public ::testing::Test {
 protected:
  // The suite's one font is bold at 64 pixels with contours made, the last argument to loadFont.
  static void SetUpTestSuite() {
    GlWindow::open();
    font = new probe;
    font->loadFont(fontManager::BOLD_FACE, 64, true, false, true);
  }
  void SetUp() override {
    ASSERT_TRUE(font->isLoaded());
    GlWindow::clear();
  }
  void TearDown() override {
    if (HasFailure()) GlWindow::savePng(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  static probe* font;
};
probe* outlineText::font = nullptr;

TEST_F(outlineText, contoursAreSimplifiedPolygonsInsideTheGlyph) {
  // A straight-sided letter keeps only its corners; round ones keep one contour per path.
  const ofTTCharacter& i = font->outline('I');
  // 'I' is a single contour of four to six points, while 'O' has two contours and 'B' three, and a
  // space has none.
  ASSERT_EQ(i.contours.size(), 1u);
  EXPECT_GE(i.contours[0].pts.size(), 4u);
  EXPECT_LE(i.contours[0].pts.size(), 6u);
  EXPECT_EQ(font->outline('O').contours.size(), 2u);
  EXPECT_EQ(font->outline('B').contours.size(), 3u);
  EXPECT_TRUE(font->outline(' ').contours.empty());
  for (char c : std::string("IOBSgj&")) {
    const glyphInfo& g = font->glyph(c);
    for (const ofTTContour& contour : font->outline(c).contours) {
      ASSERT_GE(contour.pts.size(), 3u) << c;
      // Points stay within 1.5 pixels of the glyph's extents; y is negated so points above the
      // baseline are negative, and every z is 0.
      for (const ofVec3f& p : contour.pts) {
        EXPECT_GE(p.x, g.leftExtent - 1.5f) << c;
        EXPECT_LE(p.x, g.leftExtent + g.width + 1.5f) << c;
        EXPECT_GE(p.y, -g.topExtent - 1.5f) << c;  // y runs down the screen
        EXPECT_LE(p.y, -g.bottomExtent + 1.5f) << c;
        EXPECT_EQ(p.z, 0);
      }
    }
  }
}

// Ink at level 128 is compared between textured and shape drawing of the same 'O'.
TEST_F(outlineText, shapesCoverWhatTheTexturesCoverAndLeaveHolesOpen) {
  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  font->drawString("O", 100, 100);
  const inkBox textured = GlWindow::ink(GlWindow::frame(), 128);
  GlWindow::clear();
  font->drawStringAsShapes("O", 100, 100);
  const auto frame = GlWindow::frame();
  const inkBox shaped = GlWindow::ink(frame, 128);
  ASSERT_FALSE(shaped.empty());
  // The single-character rule of textured text does not apply to shapes, so compare sizes and rows.
  EXPECT_NEAR(shaped.top, textured.top, 2);
  EXPECT_NEAR(shaped.bottom, textured.bottom, 2);
  EXPECT_NEAR(shaped.right - shaped.left, textured.right - textured.left, 2);
  // The hole in the middle can only be checked when the window has stencil bits; the ring's left
  // side must be drawn either way.
  if (stencilBits > 0) {
    EXPECT_LT(GlWindow::at(frame, (shaped.left + shaped.right) / 2, (shaped.top + shaped.bottom) / 2), 10)
        << "the counter of the O is open";
  }
  EXPECT_GT(GlWindow::at(frame, shaped.left + 3, (shaped.top + shaped.bottom) / 2), 200);
}

TEST_F(outlineText, shapesNeedContoursAndAKnownCharacter) {
  logCapture log;
  font->drawTextAreaAsShapes("OK", 0, 0, 500, 100, OF_TEXT_ALIGN_LEFT, false);
  EXPECT_FALSE(blank(GlWindow::frame()));
  EXPECT_TRUE(log.lines.empty());

  // The argument is a table index: 97 is one past the default set's 97 entries, and the message
  // reports it as the index plus 31, 128.
  font->drawCharAsShape(97);
  EXPECT_TRUE(log.has("Error : char (128) not allocated -- line "));

  probe plain;
  plain.loadFont(fontManager::BOLD_FACE, 21);
  log.lines.clear();
  // The last argument asks for shapes, which a font loaded without contours refuses with an error
  // instead of drawing.
  plain.drawTextArea("OK", 0, 0, 500, 100, OF_TEXT_ALIGN_LEFT, false, true);
  EXPECT_TRUE(log.has("Error : contours not created for this font - call loadFont with makeContours set to true"));
  log.lines.clear();
  plain.drawStringAsShapes("OK", 0, 0);
  EXPECT_TRUE(log.has("Error : contours not created for this font - call loadFont with makeContours set to true"));
}
}  // namespace
