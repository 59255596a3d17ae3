// The shipped pictures composed the way the screens draw them, in a real GL frame: tinted layers show the
// team colour true, discs fill their squares, the frame covers only the edge. Each frame is saved under
// artifacts/ so that a person can look at it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "GlWindow.h"
#include "imageManager.h"
#include "ofGraphics.h"
#include "ofUtils.h"

namespace {
// The data root lies in the source tree, so the tests load the shipped pictures.
const std::string kData = std::string(ZEPHLIN_SOURCE_DIR) + "/bin/data/";
const int kTeam = 0xBD3039;  // a red team colour
// The bytes of kTeam, so the two must change together.
const Rgba8 kTeamRgb{0xBD, 0x30, 0x39, 255};

class ComposedFrame : public ::testing::Test {
 protected:
  // Every test starts from this frame: the background drawn with blending off, so that its alpha
  // does not mix with the cleared black, and blending on again for whatever the test draws.
  void SetUp() override {
    GlWindow::open();
    ofSetDataPathRoot(kData);
    m = imageManager::getInstance();
    bg.loadImage("images/bg.png");
    top.loadImage("images/border/borderTop.png");
    right.loadImage("images/border/borderRight.png");
    bottom.loadImage("images/border/borderBottom.png");
    left.loadImage("images/border/borderLeft.png");
    GlWindow::clearBlended(0, 0, 0);
    ofSetColor(255, 255, 255, 255);
    ofDisableAlphaBlending();
    bg.draw(0, 0);
    ofEnableAlphaBlending();
  }
  // Places the pieces on a 1024×768 screen: top at the origin, left and right below top, bottom
  // against the last rows. Each test draws it last, so it covers what lies under the edge.
  void frame() {
    ofSetColor(255, 255, 255, 255);
    top.draw(0, 0);
    right.draw(1024 - right.width, top.height);
    bottom.draw(0, 768 - bottom.height);
    left.draw(0, top.height);
  }
  void viewMenu(int a, int b, int c) {
    // Three slots as wide as image a plus 10, centred on x = 512; a width of 90 gives slots at
    // 362, 462 and 562.
    int w = m->images[a].width + 10, x = 512 - (3 * w) / 2;
    int ids[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
      // The first slot is drawn at alpha 200, the other two at 100.
      ofSetColor(255, 255, 255, i == 0 ? 200 : 100);
      m->images[ids[i]].draw(x + i * w, 650);
    }
    ofSetColor(255, 255, 255, 255);
    ofPushMatrix();
    // The image at index 4 is drawn at half size from (45, 700).
    ofTranslate(45, 700, 1);
    ofScale(0.5, 0.5, 1);
    m->images[4].draw(0, 0);
    ofPopMatrix();
  }
  void save(const std::string& name) {
    std::string dir = std::string(ZEPHLIN_SOURCE_DIR) + "/artifacts";
    mkdir(dir.c_str(), 0755);
    std::vector<uint8_t> px = ofReadScreenPixels(0, 0, 1024, 768);
    // Alpha is forced to 255 so the saved PNG is opaque, whatever blending left in the alpha
    // channel.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    GlWindow::writePng(dir + "/ui_images-" + name + ".png", 1024, 768, 4, px);
  }
  // Compares red, green and blue only; alpha is ignored.
  static bool near(Rgba8 a, Rgba8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
  imageManager* m = nullptr;
  ofxKolmoImageTexture bg, top, right, bottom, left;
};
}  // namespace

TEST_F(ComposedFrame, TheFrameCoversTheEdgeAndTheBackgroundEverythingElse) {
  frame();
  save("frame");
  Rgba8 edge = GlWindow::pixel(4, 384), corner = GlWindow::pixel(3, 3), inside = GlWindow::pixel(512, 384);
  EXPECT_TRUE(near(edge, corner, 2)) << "the four pieces are one colour";
  EXPECT_LT(edge.r + edge.g + edge.b, 3 * 90) << "the frame is dark";
  EXPECT_GT(inside.r + inside.g + inside.b, 3 * 200) << "the page is light, for black text";
  // Just inside the frame on every side: the page, not the frame.
  for (auto p : {std::pair<int, int>{40, 384}, {984, 384}, {512, 40}, {512, 728}})
    EXPECT_GT(GlWindow::pixel(p.first, p.second).r, 200) << p.first << "," << p.second;
}

TEST_F(ComposedFrame, TeamCardsShowTheTeamColourTrue) {
  m->loadTeamViewImages();
  auto& card = m->images[15];
  // The side cards (-1 and 1) are drawn first at 0.75 scale, so the full-size centre card, the one
  // sampled, lies on top.
  for (int i : {-1, 1, 0}) {
    ofPushMatrix();
    ofTranslate(512 + i * 190, 325);
    ofScale(i ? 0.75f : 1.f, i ? 0.75f : 1.f, 1);
    ofSetColor(255, 255, 255);
    card.draw(-card.width / 2, -card.height / 2);
    // Image 16 is drawn over the card with the team colour set, and the check at (512, 300)
    // expects that colour within 1.
    ofSetHexColor(kTeam);
    m->images[16].draw(-card.width / 2, -card.height / 2);
    ofPopMatrix();
  }
  viewMenu(21, 23, 24);
  frame();
  save("team-cards");
  EXPECT_TRUE(near(GlWindow::pixel(512, 300), kTeamRgb, 1)) << "the colour layer is opaque white where text goes";
  // A point 10 px inside the left edge of the centre card.
  EXPECT_TRUE(near(GlWindow::pixel(512 - card.width / 2 + 10, 325), {255, 255, 255, 255}, 8)) << "a white rim";
}

TEST_F(ComposedFrame, TheMapFillsTheScreenUnderItsCircles) {
  m->loadTeamViewImages();
  m->loadTeamMap();
  ofSetColor(255, 255, 255);
  auto& map = m->images[17];
  // The map is scaled to the screen width with its aspect ratio kept, the height truncated.
  map.draw(0, 0, 1024, std::trunc(map.height * (1024.0 / map.width)));
  // Boston, Chicago and Los Angeles at their table positions, as the overview draws them.
  const int spots[3][2] = {{1785, 385}, {1275, 475}, {245, 720}};
  ofPushMatrix();
  // The spots are in table coordinates; the checks below scale them by the same 0.52 and round, so
  // (1785, 385) is sampled at (928, 200).
  ofScale(0.52f, 0.52f, 1);
  for (const auto& s : spots) {
    ofSetHexColor(kTeam);
    // An 80×80 disc centred on each spot, about 42 px across once scaled.
    m->images[7].draw(s[0] - 40, s[1] - 40, 80, 80);
  }
  ofPopMatrix();
  viewMenu(24, 21, 23);
  frame();
  save("team-map");
  for (const auto& s : spots)
    EXPECT_TRUE(near(GlWindow::pixel(std::lround(s[0] * 0.52), std::lround(s[1] * 0.52)), kTeamRgb, 2))
        << s[0] << "," << s[1];
  EXPECT_GT(GlWindow::pixel(300, 735).b, 150) << "the map reaches the bottom of the screen";
}

TEST_F(ComposedFrame, ThePanelCarriesTheChartsAndThePennants) {
  m->loadSeasonViewImages();
  ofSetHexColor(kTeam);
  m->images[6].draw(40, 40, 100, 100);
  ofSetColor(255, 255, 255);
  m->images[2].draw(30, 135);
  ofSetHexColor(kTeam);
  m->images[3].draw(45, 150);
  ofSetColor(255, 255, 255);
  // Two 220-px squares; the check at (475, 300) falls inside the first, which spans 365..585 by
  // 190..410.
  for (int x : {365, 705}) m->images[6].draw(x, 190, 220, 220);
  // Images 10, 11 and 13 are spaced by the width of image 10 plus 10.
  int step = m->images[10].width + 10;
  const int won[3] = {10, 11, 13};
  for (int i = 0; i < 3; ++i) m->images[won[i]].draw(75 + i * step, 390);
  viewMenu(26, 21, 25);
  frame();
  save("season-radar");
  EXPECT_TRUE(near(GlWindow::pixel(90, 90), kTeamRgb, 2)) << "the badge disc";
  EXPECT_TRUE(near(GlWindow::pixel(200, 200), kTeamRgb, 30)) << "the panel's colour layer";
  EXPECT_TRUE(near(GlWindow::pixel(475, 300), {255, 255, 255, 255}, 1)) << "a chart's white backdrop";
  EXPECT_TRUE(near(GlWindow::pixel(36, 300), {255, 255, 255, 255}, 4)) << "the white panel around the layer";
}

TEST_F(ComposedFrame, TheGameCircleSitsOnItsLargeDisc) {
  m->loadSingleGameViewImages();
  auto& large = m->images[5];
  ofPushMatrix();
  // Everything up to the matching ofPopMatrix is drawn relative to (512, 359).
  ofTranslate(512, 359);
  ofSetColor(255, 255, 255);
  large.draw(-large.width / 2, -large.height / 2);
  for (int i = 0; i < 6; ++i) {
    ofSetColor(150, 150, 150, 50);
    ofCircle(0, 0, 140 + 18 * i);
  }
  // Checked before the bars are drawn: 236 px below the centre lies beyond the largest ring, whose
  // radius is 140 + 18 × 5 = 230.
  EXPECT_TRUE(near(GlWindow::pixel(512, 359 + 236), {255, 255, 255, 255}, 3))
      << "the large disc reaches beyond the rings";
  for (int i = 0; i < 40; ++i) {
    ofPushMatrix();
    // 40 bars, 8.55° apart from 9°; every third bar, i % 3 == 0, takes the team colour. Lengths
    // run 150 + (i × 37) % 90, from 150 to 239.
    ofRotate(9 + i * 342.0f / 40);
    ofSetHexColor(i % 3 ? 0x1E2D4A : kTeam);
    m->images[20].draw(0, -(150 + (i * 37) % 90), 8, 150 + (i * 37) % 90);
    ofPopMatrix();
  }
  ofSetColor(255, 255, 255);
  // Drawn over the bars' inner ends: a 266 disc, a grey 250 disc, then a white 200 disc. So 127 px
  // above the centre is the 266 disc's white, and 115 px above lies in the grey between radii 100
  // and 125.
  large.draw(-133, -133, 266, 266);
  ofSetColor(77, 77, 77);
  m->images[8].draw(-125, -125, 250, 250);
  ofSetColor(255, 255, 255);
  m->images[8].draw(-100, -100, 200, 200);
  // Both offsets use the image's width.
  m->images[18].draw(-m->images[18].width / 2, -m->images[18].width / 2);
  ofPopMatrix();
  viewMenu(28, 29, 25);
  frame();
  save("single-game");
  EXPECT_TRUE(near(GlWindow::pixel(512, 359 - 127), {255, 255, 255, 255}, 3)) << "the white rim beyond the grey ring";
  EXPECT_TRUE(near(GlWindow::pixel(512, 359 - 115), {77, 77, 77, 255}, 3)) << "the grey inning ring";
}

TEST_F(ComposedFrame, TheMainMenuPages) {
  auto& logo = m->images[4];
  ofSetColor(255, 255, 255);
  logo.draw(512 - logo.width / 2, 384 - logo.height - 120);
  frame();
  save("main-menu");
  // Clears to the background again, for the second picture of the test.
  SetUp();
  auto& about = m->images[30];
  about.draw(512 - about.width / 2, 100);
  frame();
  save("about");
  EXPECT_TRUE(near(GlWindow::pixel(512 - about.width / 2 + 20, 100 + about.height / 2), {255, 255, 255, 255}, 60))
      << "the page is a white card";
}
