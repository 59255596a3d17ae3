// The font manager started from a data folder whose display face is missing: those fonts stay unloaded and
// say so, the other thirteen work.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fontManager.h"
#include "ofLog.h"
#include "ofUtils.h"
#include "GlWindow.h"

namespace fs = std::filesystem;

TEST(fontsWithAMissingFace, theOtherFontsStillWork) {
  GlWindow::open();
  // The folder name carries the process id so runs in parallel do not share a copy, and remove_all
  // first clears anything an earlier run with the same id left behind.
  const fs::path root = fs::temp_directory_path() / ("zephlin-fonts-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "fonts");
  fs::copy(fs::path(ZEPHLIN_SOURCE_DIR) / "bin/data/fonts", root / "fonts", fs::copy_options::recursive);
  // ASSERT stops the test here if the display face was not in the copied folder, since every later
  // check relies on that face being absent.
  ASSERT_TRUE(fs::remove(root / fontManager::DISPLAY_FACE));
  ofSetDataPathRoot(root.string());

  std::vector<std::string> errors;
  // The sink is installed before getInstance so that the load errors raised by this first call are
  // captured; only errors and worse are kept.
  ofSetLogSink([&](ofLogLevel level, const std::string& m) {
    if (level >= OF_LOG_ERROR) errors.push_back(m);
  });
  fontManager& m = *fontManager::getInstance();
  // Three identical errors are expected, one for each of the brothers fonts that use the removed
  // face.
  EXPECT_EQ(errors, std::vector<std::string>(3, "Freetype Error: Couldn't open font."));

  errors.clear();
  GlWindow::clear();
  m.brothers155.drawString("Y", 100, 100);
  m.brothers64.drawTextArea("Y", 0, 0, 500, 100, OF_TEXT_ALIGN_CENTER, false, false);
  EXPECT_EQ(errors, std::vector<std::string>(2, "Error : font not allocated, please load font first!"));
  // An unloaded font measures text as zero wide instead of failing.
  EXPECT_EQ(m.brothers36.getStringWidth("Y"), 0);
  EXPECT_TRUE(GlWindow::ink(GlWindow::frame()).empty());

  for (ofxFreeType2* f : {&m.futuraMedium12, &m.futuraMedium21, &m.futuraBold16, &m.futuraBold64})
    EXPECT_GT(f->getStringWidth("VIEW TEAM"), 0);
  m.futuraBold42.drawString("YANKEES", 100, 300);
  EXPECT_FALSE(GlWindow::ink(GlWindow::frame()).empty());
  // The sink's lambda holds a reference to the local errors vector, so it is removed before the
  // test returns and that vector is destroyed.
  ofSetLogSink(nullptr);
  fs::remove_all(root);
}
