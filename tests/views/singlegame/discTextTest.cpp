// The play text laid out in the game circle's white disc with the shipped small face: a word too wide for its
// line is cut at the rim, and its pieces read as the whole word again, at every size of disc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlWindow.h"
#include "discText.h"
#include "fontManager.h"
#include "ofxFreeType2.h"

namespace {
std::string withoutSpaces(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

class discLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GlWindow::open(); }
  void SetUp() override {
    font = &fontManager::getInstance()->futuraMedium12;
    ASSERT_GT(font->getStringWidth("W"), 0) << "the shipped medium face under bin/data/fonts must load";
  }
  ofxFreeType2* font = nullptr;
};
}  // namespace

TEST_F(discLines, AWordCutAtTheRimLosesNoLetterAndEveryLineStaysWithinItsChord) {
  // Words longer than the disc's widest line, alone and among others, from narrow letters to wide ones.
  const std::vector<std::string> texts = {
      "Saltalamacchia",
      "Encarnacion-Strand",
      "WWWWWWWWWWWWWWWWWWWWWWWW",
      "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
      "Ramirez doubled to Encarnacion-Strand-Saltalamacchia-Mientkiewicz in left",
      "a Mientkiewiczmientkiewicz b Saltalamacchiasaltalamacchia c",
  };
  const float margin = 4;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    int cuts = 0;
    // Every radius from a disc a few letters across to one as wide as the game circle's drawn at half size.
    for (int radius = 24; radius <= 200; ++radius) {
      SCOPED_TRACE(testing::Message() << "radius " << radius);
      const float top = -0.6f * radius;
      std::vector<std::string> lines;
      if (!discText::wrap(*font, text, top, static_cast<float>(radius), margin, lines)) {
        EXPECT_TRUE(lines.empty());
        continue;
      }
      std::string joined, spaced;
      const float lh = static_cast<float>(font->getLineHeight());
      for (size_t i = 0; i < lines.size(); ++i) {
        const float chord = discText::chord(top + i * lh, lh, static_cast<float>(radius), margin);
        EXPECT_LE(font->getStringWidth(lines[i]), chord) << "line " << i << " \"" << lines[i] << "\"";
        joined += lines[i];
        spaced += (i ? " " : "") + lines[i];
      }
      // Whole words on every line give the text back with one space between lines.
      if (spaced != text) ++cuts;
      if (withoutSpaces(joined) != withoutSpaces(text)) {
        ADD_FAILURE() << "the lines read \"" << joined << "\"";
        break;
      }
    }
    EXPECT_GT(cuts, 0) << "no disc cut a word";
  }
}
