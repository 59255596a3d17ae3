// The font manager: one instance, sixteen fonts at their sizes in the shipped faces, and faces that fit the
// places the layouts give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontManager.h"
#include "ofLog.h"
#include "GlWindow.h"

namespace {
class fonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GlWindow::open();
    ofSetLogSink([](ofLogLevel level, const std::string& m) {
      if (level >= OF_LOG_ERROR) errors().push_back(m);
    });
    manager = fontManager::getInstance();
    ofSetLogSink(nullptr);
  }
  static std::vector<std::string>& errors() {
    static std::vector<std::string> lines;
    return lines;
  }
  static fontManager* manager;
};
fontManager* fonts::manager = nullptr;

TEST_F(fonts, oneInstanceLoadsAllSixteenAtTheirSizes) {
  EXPECT_TRUE(errors().empty()) << errors().front();
  EXPECT_EQ(fontManager::getInstance(), manager);
  fontManager& m = *manager;
  struct row {
    ofxFreeType2& font;
    int size;
  };
  const std::vector<row> table = {
      {m.brothers36, 36},     {m.brothers64, 64},     {m.brothers155, 155},   {m.futuraMedium12, 12},
      {m.futuraMedium14, 14}, {m.futuraMedium16, 16}, {m.futuraMedium18, 18}, {m.futuraMedium21, 21},
      {m.futuraMedium24, 24}, {m.futuraBold16, 16},   {m.futuraBold21, 21},   {m.futuraBold24, 24},
      {m.futuraBold32, 32},   {m.futuraBold36, 36},   {m.futuraBold42, 42},   {m.futuraBold64, 64},
  };
  int previousWidth = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("font " + std::to_string(i));
    EXPECT_EQ(table[i].font.getLineHeight(), table[i].size);
    const int width = table[i].font.getStringWidth("VIEW TEAM");
    EXPECT_GT(width, 0);
    // Within a face, a larger size sets wider text.
    if (i != 0 && i != 3 && i != 9) {
      EXPECT_GT(width, previousWidth);
    }
    previousWidth = width;
    // The basic set: a Latin-1 byte has no glyph and advances like a space.
    EXPECT_EQ(table[i].font.getStringWidth("\xe9"), table[i].font.getStringWidth(" "));
  }
}

// The shipped faces must fit where the screens put them at these sizes (cards 250 px wide, badge discs).
TEST_F(fonts, theFacesFitTheirPlacesOnScreen) {
  fontManager& m = *manager;
  struct row {
    const char* where;
    ofxFreeType2& font;
    std::string text;
    int maxWidth, maxHeight;
  };
  const std::vector<row> rows = {
      {"initial on a team card", m.brothers155, "W", 250 - 40, 130},
      {"initial on the team badge disc", m.brothers64, "W", 90, 60},
      {"initial on a map circle", m.brothers36, "W", 70, 30},
      {"location on a team card", m.futuraMedium21, "SAN FRANCISCO", 250 - 20, 21},
      {"location on a team card", m.futuraMedium21, "PHILADELPHIA", 250 - 20, 21},
      {"short name at full size on a card", m.futuraBold36, "YANKEES", 250 - 60, 36},
      {"short name at full size on a card", m.futuraBold36, "ORIOLES", 250 - 60, 36},
      {"RETRY button", m.futuraMedium21, "RETRY", 100, 21},
      {"error page", m.futuraMedium21,
       "Zephlin requires an active internet connection.\n Please check your connection and try again.", 1024 - 200,
       2 * 21 + 6},
      {"loading page", m.futuraMedium16, "(Please Make Sure Your Internet Connection is Active.)", 1024 - 200, 21},
      {"menu button", m.futuraBold21, "VIEW SEASONS", 300, 21},
      {"team title name", m.futuraBold42, "DIAMONDBACKS", 1024 - 150 - 300, 42},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.where) + ": \"" + r.text + "\"");
    EXPECT_LE(r.font.getStringWidth(r.text), r.maxWidth);
    EXPECT_LE(r.font.getStringHeight(r.text), r.maxHeight);
    EXPECT_GT(r.font.getStringWidth(r.text), r.maxWidth / 4) << "implausibly narrow";
  }
  // The initials sit in the circles as the card views place them: a 36 px letter hung 13 px above the
  // centre of an 80 px circle is centred when its cap height is about 26.
  EXPECT_NEAR(m.brothers36.getMaxCharHeight("D", true), 26, 2);
}

TEST_F(fonts, theFontsDrawText) {
  GlWindow::clear();
  manager->futuraMedium21.drawTextArea("Loading...", 0, 400, 1024, 100, OF_TEXT_ALIGN_CENTER, true, false);
  manager->brothers155.drawString("Y", 100, 100);
  const auto frame = GlWindow::frame();
  const inkBox loading = GlWindow::ink(frame, 40, 0, 380, 1024, 100);
  EXPECT_EQ(loading.top, 400);
  EXPECT_NEAR((loading.left + loading.right) / 2, 512, 3);
  const inkBox initial = GlWindow::ink(frame, 40, 0, 0, 1024, 380);
  EXPECT_EQ(initial.top, 100);
  EXPECT_GT(initial.bottom - initial.top, 100);
}
}  // namespace
